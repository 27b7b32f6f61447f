// libFuzzer target for the game-data reader: any input must be read or
// refused with an MbsError, never crash or read outside the buffer.
//   cmake --build build --target mbs_reader_fuzz
//   build/tests/fuzz/mbs_reader_fuzzer -max_total_time=300 tests/fuzz/corpus/mbs
#include "fuzz/MbsFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mbsfuzz::exerciseReader(data, size);
    return 0;
}
