// libFuzzer target for the tile-layer reader: any input must be read or refused
// with the reader's own error, never crash. Built and run by
// `bash tools/dev.sh fuzz` (a clang build with -DVELMORA_FUZZ=ON).
#include "fuzz/FileFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    filefuzz::exerciseScn(data, size);
    return 0;
}
