// Replays the save-store reader fuzz target's saved corpus (hand-made seeds
// plus any input the fuzzer found worth keeping) in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/StoreFuzzBody.h"

namespace fs = std::filesystem;

TEST(StoreFuzzCorpus, SavedInputsAreReadOrRefusedCleanly) {
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(STORE_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        storefuzz::exerciseStoreReader(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GE(replayed, 8);
}
