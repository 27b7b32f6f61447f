/*
 * Runs a preloader against manifests and files written to a temporary directory. Every test begins
 * with an emptied asset registry and a headless application that has one small window. A library
 * is registered under a name with its manifest path, then handed to the preloader as an object or
 * by that name. Loading moves forward with the application's frames, or with direct step() calls,
 * and reports through the progress and completion callbacks.
 */
#include "platform/Preloader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/utils/Assets.h"
#include "support/TempDir.h"

using platform::Preloader;
using platform::utils::Assets;

namespace {

class PreloaderTest : public testing::Test {
protected:
    testing_support::TempDir dir;
    platform::Application app{"headless"};
    platform::TraceOutput saved;

    void SetUp() override {
        Assets::reset();
        // The trace output is shared by the whole process, so the previous one is kept here and
        // put back in TearDown; otherwise later tests would run silenced.
        saved = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
        platform::WindowAttributes a;
        a.width = 64;
        a.height = 48;
        app.createWindow(a);
    }
    void TearDown() override {
        platform::setTraceOutput(saved);
        Assets::reset();
    }
};

TEST_F(PreloaderTest, LoadsTheMarkedAssetsOverFramesAndCompletesOnce) {
    dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[
        {"id":"a.bin","path":"a.bin","type":"BINARY"},{"id":"b.txt","path":"b.txt","type":"TEXT"},
        {"id":"c.txt","path":"c.txt","type":"TEXT"}]})");
    dir.write("a.bin", "12345");
    dir.write("b.txt", "abc");
    dir.write("c.txt", "never marked");
    Assets::registerLibrary("default", dir.str() + "manifest/default.json", dir.str());
    auto* lib = Assets::getLibrary("default");
    ASSERT_TRUE(lib);
    lib->preload["a.bin"] = true;
    lib->preload["b.txt"] = true;
    lib->preload["assets/graphics/1x/none.SOUND_EXT"] = true;  // names no asset: skipped

    Preloader preloader(app);
    preloader.addLibrary(lib);
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    int completions = 0;
    preloader.onProgress.add([&](std::size_t l, std::size_t t) { progress.emplace_back(l, t); });
    preloader.onComplete.add([&] { ++completions; });
    preloader.load();
    // load() only starts the work: completion can't come before the first frame has run.
    EXPECT_EQ(completions, 0);
    for (int i = 0; i < 3; ++i) app.runFrame();
    EXPECT_EQ(completions, 1);
    ASSERT_FALSE(progress.empty());
    // The total is 5 bytes of a.bin plus 3 of b.txt; the 12 bytes of the unmarked c.txt are left
    // out.
    EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{8, 8}));
    EXPECT_EQ(app.onFrame.size(), 0u);  // it stops listening once done
    // The file changes on disk after loading, so reading the old text back shows that the answer
    // comes from the preloaded copy.
    dir.write("a.bin", "xxxxx");
    EXPECT_EQ(Assets::getText("a.bin"), "12345");
}

TEST_F(PreloaderTest, ALibraryKnownByNameWhoseManifestIsMissingIsAnErrorNamingIt) {
    Assets::registerLibrary("default", dir.str() + "manifest/default.json", dir.str());
    Preloader preloader(app);
    preloader.addLibraryName("default");
    // Neither registering nor load() touches the missing manifest in a way that throws; the error
    // comes out of the frame, hence only runFrame() is inside the try.
    preloader.load();
    try {
        app.runFrame();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.str() + "manifest/default.json"), std::string::npos) << e.what();
    }
}

TEST_F(PreloaderTest, ALibraryKnownByNameIsLoadedAndNothingIsMarked) {
    dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[{"id":"a","path":"a","type":"TEXT"}]})");
    Assets::registerLibrary("default", dir.str() + "manifest/default.json", dir.str());
    Preloader preloader(app);
    preloader.addLibraryName("default");
    bool done = false;
    preloader.onComplete.add([&] { done = true; });
    // One direct step is enough with nothing marked: it returns true and has already called
    // onComplete by then.
    EXPECT_TRUE(preloader.step(5));
    EXPECT_TRUE(done);
    EXPECT_TRUE(Assets::exists("a"));
}

}  // namespace
