// Replays the reader fuzz target's saved corpus (seeds made with the writer,
// plus any input the fuzzer found worth keeping) in the ordinary test run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MbsTestFiles.h"
#include "fuzz/MbsFuzzBody.h"
#include "io/mbs/Typedefs.h"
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

    // Files that carry their own type table: the registry's, and one whose point has its
    // fields the other way round and whose circle names a parent no entry carries.
    auto typed = [](std::vector<tools::MbsWriter::StoredType> table) {
        tools::MbsWriter w;
        auto root = w.list("dynamic");
        root.add(7).add("seven");
        root.add(w.record("MbsPoint").set("x", 1.5).set("y", -2.0));
        root.add(w.record("MbsCircle").set("radius", 3.0));
        w.setRoot(root);
        w.setTypeTable(std::move(table));
        return w.finish();
    };
    auto table = tools::MbsWriter::describeTypes(velmora::Typedefs::get());
    s.emplace_back("seed-stored-types", typed(table));
    for (auto& t : table) {
        if (t.name == "MbsPoint") t.fields = {{"y", "float", 0}, {"x", "float", 4}};
        if (t.name == "MbsCircle") t.parent = "NoSuchShape";
    }
    s.emplace_back("seed-stored-types-differing", typed(table));

    // A sprite whose animation claims the largest number of frames across: the frame grid's
    // arithmetic must not overflow.
    auto sprite = w.record("MbsSprite").set("id", 2).set("name", "Damaged").set("defaultAnimation", 0);
    sprite.set("width", 64).set("height", 64);
    auto anim = sprite.list("animations").add().set("id", 0).set("name", "Idle").set("across", 2147483647);
    anim.set("down", 1).set("numFrames", 2).set("width", 128).set("height", 64);
    anim.list("durations").add(100).add(150);
    w.setRoot(w.list("dynamic").add(sprite));
    s.emplace_back("seed-damaged-sprite", w.finish());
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
