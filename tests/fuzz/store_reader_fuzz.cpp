// libFuzzer target for the save-store reader: any file must be read or
// refused with a clear error, never crash, and what it loads must save and
// read back the same.
//   cmake --build build --target store_reader_fuzz
//   build/tests/fuzz/store_reader_fuzzer -max_total_time=600 tests/fuzz/corpus/store
#include "fuzz/StoreFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    storefuzz::exerciseStoreReader(data, size);
    return 0;
}
