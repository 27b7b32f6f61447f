/*
 * Runs the Assets registry against a small library written to a temporary directory: a manifest
 * plus the files it lists, one of them left out and one corrupt. The registry is static, so the
 * fixture resets it before and after each test and registers the library as "default". The tests
 * follow an id through the manifest to its file and on to bytes, text or a decoded image, and
 * separate a missing asset, which gives an empty answer and a trace, from corrupt content or a bad
 * manifest, which throws.
 */
#include "platform/utils/Assets.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/EmbeddedResources.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "support/TempDir.h"

using platform::utils::Assets;
using platform::utils::AssetType;

namespace {

class AssetsTest : public testing::Test {
protected:
    testing_support::TempDir dir;
    platform::TraceOutput saved;
    std::vector<std::string> traced;

    void SetUp() override {
        Assets::reset();
        // The callback writes to this fixture's traced list, so TearDown must restore the saved
        // output before the fixture is destroyed.
        saved = platform::setTraceOutput([this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
        // gone.ogg is listed here but never written below, which makes it the asset that has a
        // path and no file.
        dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[
            {"id":"assets/data/game.mbs","path":"assets/data/game.mbs","type":"BINARY"},
            {"id":"assets/data/notes.txt","path":"assets/data/notes.txt","type":"TEXT"},
            {"id":"assets/graphics/1x/bg.png","path":"assets/graphics/1x/bg.png","type":"IMAGE"},
            {"id":"assets/graphics/1x/broken.png","path":"assets/graphics/1x/broken.png","type":"IMAGE"},
            {"id":"assets/sfx/gone.ogg","path":"assets/sfx/gone.ogg","type":"SOUND"}]})");
        // Six bytes with an explicit length: a 32-bit number, then 0xFFFE, which reads as -2 when
        // taken as a signed big-endian short.
        dir.write("assets/data/game.mbs", std::string("\x86\xC4\x2C\x6A\xFF\xFE", 6));
        dir.write("assets/data/notes.txt", "line one\nline two\n");
        dir.write("assets/graphics/1x/bg.png", *platform::EmbeddedResources::get("img/preloader-background.png"));
        dir.write("assets/graphics/1x/broken.png", "\x89PNG but not really");
        Assets::registerLibrary("default", dir.str() + "manifest/default.json", dir.str());
    }
    void TearDown() override {
        platform::setTraceOutput(saved);
        Assets::reset();
    }
};

TEST_F(AssetsTest, BytesTextAndPathsComeFromTheManifestsFiles) {
    auto bytes = Assets::getBytes("assets/data/game.mbs");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->readUnsignedInt(), 0x86C42C6Au);
    EXPECT_EQ(bytes->readShort(), -2);
    EXPECT_EQ(bytes->name(), "assets/data/game.mbs");
    // Each call gives its own read position.
    EXPECT_EQ(Assets::getBytes("assets/data/game.mbs")->position(), 0u);
    // The part before the colon names the library; ids without one are looked up in "default".
    EXPECT_EQ(Assets::getText("default:assets/data/notes.txt"), "line one\nline two\n");
    // The path is joined as text, root directory + rootPath + entry path, so the "./" of the
    // manifest stays in it.
    EXPECT_EQ(Assets::getPath("assets/data/notes.txt"), dir.str() + "./assets/data/notes.txt");
    EXPECT_TRUE(Assets::exists("assets/data/game.mbs"));
    EXPECT_TRUE(Assets::exists("assets/data/game.mbs", AssetType::BINARY));
    EXPECT_FALSE(Assets::exists("assets/data/game.mbs", AssetType::TEXT));
}

TEST_F(AssetsTest, MissingAssetsAnswerNullAndAreTraced) {
    // In order: an id not in the manifest, a listed id without its file, a library that was never
    // registered, and an empty id.
    struct Case {
        const char* id;
    } cases[] = {{"assets/data/scene-99.mbs"}, {"assets/sfx/gone.ogg"}, {"other:assets/data/game.mbs"}, {""}};
    for (const auto& c : cases) {
        traced.clear();
        EXPECT_EQ(Assets::getBytes(c.id), nullptr) << c.id;
        EXPECT_FALSE(Assets::getText(c.id)) << c.id;
        EXPECT_EQ(Assets::getBitmapData(c.id), nullptr) << c.id;
        // One message from each of the three calls above; the list is cleared for every case.
        EXPECT_EQ(traced.size(), 3u) << c.id;
    }
    EXPECT_FALSE(Assets::getPath("assets/data/scene-99.mbs"));
    EXPECT_FALSE(Assets::exists("assets/data/scene-99.mbs"));
    // Listed in the manifest but its file is gone: a path, yet no bytes.
    EXPECT_TRUE(Assets::getPath("assets/sfx/gone.ogg"));
}

TEST_F(AssetsTest, ImagesDecodeOnceAndACorruptImageIsAnErrorNamingIt) {
    auto image = Assets::getBitmapData("assets/graphics/1x/bg.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 64);
    EXPECT_EQ(image->height(), 64);
    // The same pointer shows that the decoded image is cached. Passing false as the second
    // argument gives a separate object instead.
    EXPECT_EQ(Assets::getBitmapData("assets/graphics/1x/bg.png"), image);
    EXPECT_NE(Assets::getBitmapData("assets/graphics/1x/bg.png", false), image);
    try {
        // The file exists but can't be decoded, so this throws, where a missing file would give
        // null.
        Assets::getBitmapData("assets/graphics/1x/broken.png");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("assets/graphics/1x/broken.png"), std::string::npos) << e.what();
    }
}

TEST_F(AssetsTest, PreloadedBytesAreServedFromMemory) {
    ASSERT_EQ(Assets::fileSize("assets/data/notes.txt"), 18u);
    EXPECT_EQ(Assets::preload("assets/data/notes.txt"), 18u);
    // The file is changed after preloading; getting the old text back proves that the disk is not
    // read again. The size of 18 is two lines of 9 bytes, newlines included.
    dir.write("assets/data/notes.txt", "changed on disk");
    EXPECT_EQ(Assets::getText("assets/data/notes.txt"), "line one\nline two\n");
    EXPECT_FALSE(Assets::preload("assets/nothing.txt"));
}

// An absent manifest is tolerated by getLibrary and getBytes, which answer with nothing, but
// loadLibrary throws for it. A manifest that exists and is malformed makes getLibrary throw too.
TEST_F(AssetsTest, ManifestProblemsNameTheManifestFile) {
    testing_support::TempDir other;
    Assets::registerLibrary("absent", other.str() + "manifest/absent.json", other.str());
    EXPECT_EQ(Assets::getLibrary("absent"), nullptr);
    EXPECT_FALSE(Assets::getBytes("absent:x"));
    try {
        Assets::loadLibrary("absent");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(other.str() + "manifest/absent.json"), std::string::npos) << e.what();
    }
    // Each message must say what is wrong: a missing list by its key, an entry without an id by
    // its index, an unknown type by its value.
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"{not json", "not valid"},
        {R"({"name":"x"})", "\"assets\""},
        {R"({"assets":[{"path":"a"}]})", "assets[0]"},
        {R"({"assets":[{"id":"a","type":"PICTURE"}]})", "PICTURE"},
    };
    for (const auto& c : cases) {
        // Drops the "bad" library of the round before, so the rewritten manifest is registered
        // afresh.
        Assets::reset();
        std::string path = other.write("manifest/bad.json", c.text);
        Assets::registerLibrary("bad", path, other.str());
        try {
            Assets::getLibrary("bad");
            // ADD_FAILURE records the failure and lets the loop go on; FAIL would leave the test
            // and skip the other manifests.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

}  // namespace
