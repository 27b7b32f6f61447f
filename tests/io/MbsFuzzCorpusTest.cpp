// Replays the reader fuzz target's saved corpus (seeds made with the writer,
// plus any input the fuzzer found worth keeping) in the ordinary test run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MbsTestFiles.h"
#include "fuzz/MbsFuzzBody.h"
#include "mbs/MbsWriter.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<std::string, mbstest::Bytes>> seeds() {
    tools::MbsWriter w;
    std::vector<std::pair<std::string, mbstest::Bytes>> s = {
        {"seed-scene", mbstest::sampleScene()},
        {"seed-game", mbstest::sampleGame()},
        {"seed-resources", mbstest::sampleResources()},
        {"seed-behaviors", mbstest::sampleBehaviors()},
    };
    w.setRoot(w.list("dynamic").add(1).add(2.5).add("s").add(true).add(nullptr));
    s.emplace_back("seed-dynamics", w.finish());
    auto l = w.list("dynamic");
    l.add(l);
    w.setRoot(l);
    s.emplace_back("seed-cycle", w.finish());
    return s;
}

}  // namespace

TEST(MbsFuzzCorpus, SavedInputsAreReadOrRefusedCleanly) {
    // MBS_WRITE_CORPUS=1 regenerates the writer-made seeds into the corpus.
    if (std::getenv("MBS_WRITE_CORPUS")) {
        fs::create_directories(MBS_CORPUS_DIR);
        for (const auto& [name, bytes] : seeds()) {
            std::ofstream out(fs::path(MBS_CORPUS_DIR) / name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(MBS_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        mbsfuzz::exerciseReader(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GE(replayed, static_cast<int>(seeds().size()));
}
