/*
 * Tests the start of the game, from its configuration through window, manifest and preloading to
 * the engine, and the full reload of a running game. The fixture selects the headless backend and
 * switches the main loop off, so a test drives the program itself with runFrame.
 * ApplicationMain::create opens the window and sets up the preloading; the first frame then
 * finishes the loading and builds the engine, or throws. Engine::factory supplies a FakeEngine
 * that notes its construction in log. The state under test is held in statics, which are reset
 * before and after each test, and tests that reach the engine write a manifest first.
 */
#include "engine/ApplicationMain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/ManifestResources.h"
#include "engine/Universal.h"
#include "engine/VelmoraPreloader.h"
#include "input/Input.h"
#include "models/GameModel.h"
#include "platform/Application.h"
#include "platform/LoaderInfo.h"
#include "platform/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/utils/Assets.h"
#include "support/TempDir.h"

using velmora::ApplicationMain;
using velmora::Config;
using velmora::Engine;
using velmora::ManifestResources;
using velmora::Universal;
using Json = nlohmann::json;

namespace {

// Adds one line for each engine built, so the length of the log tells how often the factory ran.
struct FakeEngine : Engine {
    explicit FakeEngine(std::vector<std::string>* log) { log->push_back("engine built"); }
};

// Gives each test fresh statics, an own temporary directory as game root, and records of the
// engines built and the messages traced.
class ApplicationMainTest : public testing::Test {
protected:
    testing_support::TempDir dir;
    std::vector<std::string> log;
    std::vector<std::string> traced;
    // The output in force before the test. It has to be put back, because the one installed in
    // SetUp writes into this fixture.
    platform::TraceOutput saved;

    void SetUp() override {
        saved = platform::setTraceOutput([this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
        platform::utils::Assets::reset();
        Config::resetStatics();
        Engine::resetStatics();
        Universal::resetStatics();
        ApplicationMain::resetStatics();
        // Loaded after the resets and before create, so a test can still change single Config
        // values in between.
        Config::load();
        // Both settings come after resetStatics; a test that resets ApplicationMain again has to
        // set them again before create.
        ApplicationMain::backend = "headless";
        ApplicationMain::runLoop = false;
        Engine::factory = [this](Universal&) { return std::make_unique<FakeEngine>(&log); };
    }
    void TearDown() override {
        ApplicationMain::resetStatics();
        // The factory captures the fixture and must not be left behind for a later test.
        Engine::factory = nullptr;
        Engine::resetStatics();
        Universal::resetStatics();
        Config::resetStatics();
        platform::utils::Assets::reset();
        platform::setTraceOutput(saved);
        // Loading a release configuration can set the level to 0, which would silence the traces
        // that later tests look for.
        platform::setLogLevel(5);
    }
    // The smallest manifest that loads: one text asset of 7 bytes, the number that the preload
    // test expects in bytesLoaded.
    void writeManifest() {
        dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[
            {"id":"assets/graphics/default-font.fnt","path":"assets/graphics/default-font.fnt","type":"TEXT"}]})");
        dir.write("assets/graphics/default-font.fnt", "<font/>");
    }
    // The manifest path is joined to rootPath without a separator, so dir.str() has to end with
    // one.
    Json rootConfig() { return Json{{"rootPath", dir.str()}}; }
    void runUntilLoaded() {
        for (int i = 0; i < 10 && ApplicationMain::preloaderView && ApplicationMain::preloaderView->parent(); ++i)
            ApplicationMain::app->runFrame();
    }
};

// Text is cut at line ends, with or without a carriage return, and empty lines are dropped. The
// folder name replaces each IMG_BASE in a line, so "IMG_BASE/IMG_BASE.SOUND_EXT" becomes
// "2x/2x.SOUND_EXT"; SOUND_EXT stays as it is. A last line without a line end still counts.
TEST(PreloadPaths, LinesBecomePathsWithTheImageFolderFilledIn) {
    struct Case {
        const char* text;
        std::vector<std::string> paths;
    } cases[] = {
        {"a.png\nb.ogg\n", {"a.png", "b.ogg"}},
        {"a.png\nb.ogg", {"a.png", "b.ogg"}},
        {"\n\nassets/graphics/IMG_BASE/sprite-1-2.png\n\n", {"assets/graphics/2x/sprite-1-2.png"}},
        {"IMG_BASE/IMG_BASE.SOUND_EXT\r\n", {"2x/2x.SOUND_EXT"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplicationMain::preloadPaths(c.text, "2x"), c.paths) << c.text;
}

// Members of the start-up configuration override the defaults one by one: width becomes 800, while
// the height, not given, stays 480. The attributes keep what was asked for at creation, whereas
// width() is the present size, already changed to 640 by the root view.
TEST_F(ApplicationMainTest, StartUpConfigurationShapesTheWindowAndItsContext) {
    writeManifest();
    Json config = rootConfig();
    config["width"] = 800;
    config["vsync"] = false;
    ApplicationMain::create(&config);
    auto* window = ApplicationMain::app->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->attributes().width, 800);
    EXPECT_EQ(window->attributes().height, 480);
    EXPECT_FALSE(window->context().vsync);
    // No multisampling: Config::antialias (on here) smooths the images only.
    EXPECT_TRUE(Config::antialias);
    EXPECT_EQ(window->context().antialiasing, 0);
    EXPECT_TRUE(window->context().depth);
    EXPECT_TRUE(window->context().stencil);
    EXPECT_EQ(window->context().colorDepth, 32);
    EXPECT_EQ(window->title(), "TovakiPlenthorn");
    EXPECT_DOUBLE_EQ(window->frameRate(), 65);
    EXPECT_TRUE(window->attributes().resizable);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(ApplicationMain::app->meta.at("name"), "TovakiPlenthorn");
    EXPECT_EQ(ApplicationMain::app->meta.at("version"), "1.0.0");
    // The root view then sizes the window to the game.
    EXPECT_EQ(window->width(), 640);
}

TEST_F(ApplicationMainTest, WithoutAConfigurationTheGameWindowIsCreatedAsIs) {
    // Set after the fixture's Config::load, which turned it on. Together with the test above this
    // shows that the context has no multisampling either way.
    Config::antialias = false;
    writeManifest();
    std::filesystem::path old = std::filesystem::current_path();
    // Without a configuration the root path is "./", so the manifest is looked for in the working
    // directory.
    std::filesystem::current_path(dir.path());
    ApplicationMain::create(nullptr);
    // The working directory belongs to the whole process, so it is put back before the checks.
    std::filesystem::current_path(old);
    auto* window = ApplicationMain::app->window();
    EXPECT_EQ(window->attributes().width, 640);
    EXPECT_TRUE(window->context().vsync);
    EXPECT_EQ(window->context().antialiasing, 0);
    EXPECT_EQ(ManifestResources::rootPath, "./");
    EXPECT_EQ(platform::utils::Assets::manifestPath("default"), "./manifest/default.json");
}

// No separator is added: "/opt/game/data" and "manifest/default.json" become
// "/opt/game/datamanifest/default.json". Whoever sets rootPath must end it with a slash.
TEST_F(ApplicationMainTest, RootPathIsPrefixedAsItStands) {
    Json config = {{"rootPath", "/opt/game/data"}};
    ManifestResources::init(&config);
    EXPECT_EQ(platform::utils::Assets::manifestPath("default"), "/opt/game/datamanifest/default.json");
    // No manifest is found at that path, so there is no library to preload, but its name stays
    // listed. The later loading by that name is what reports the error.
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>{"default"});
}

TEST_F(ApplicationMainTest, StartUpPreloadsThenBuildsTheEngineWhenLoaded) {
    writeManifest();
    Json config = rootConfig();
    ApplicationMain::create(&config);
    auto& app = *ApplicationMain::app;
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    auto& preload = ManifestResources::preloadLibraries[0]->preload;
    EXPECT_TRUE(preload.count("assets/graphics/default-font.fnt"));
    EXPECT_EQ(preload.count(""), 0u);
    // The root view is on the display root, the preloader view above it.
    auto* root = app.displayRoot();
    // Children are drawn in order, so the preloader at index 1 covers the root view.
    ASSERT_EQ(root->numChildren(), 2);
    EXPECT_EQ(root->getChildAt(0).get(), ApplicationMain::universal.get());
    EXPECT_EQ(root->getChildAt(1).get(), ApplicationMain::preloaderView.get());
    EXPECT_EQ(Engine::IMG_BASE, "1x");

    // The listeners are added between create and the first frame, because both events are sent
    // within that frame.
    std::vector<std::string> events;
    app.loaderInfo().addEventListener("complete", [&](platform::display::Event&) { events.push_back("complete"); });
    app.window()->stage().addEventListener("resize", [&](platform::display::Event&) { events.push_back("resize"); });
    app.runFrame();
    EXPECT_EQ(log, std::vector<std::string>{"engine built"});
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "resize"}));
    // The preloader has left the display, but ApplicationMain still holds it, so its ready flag
    // can be read.
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_TRUE(ApplicationMain::preloaderView->ready);
    EXPECT_TRUE(Engine::engine);
    // The length of "<font/>", the only asset; the manifest's own bytes are not counted.
    EXPECT_EQ(app.loaderInfo().bytesLoaded(), 7u);
}

// create gets through without a manifest and still lists the library. The error comes out of the
// first frame, before an engine is built, and holds the full path that was tried.
TEST_F(ApplicationMainTest, AMissingManifestEndsStartUpWithAnErrorNamingIt) {
    Json config = rootConfig();
    ApplicationMain::create(&config);
    EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>{"default"});
    try {
        ApplicationMain::app->runFrame();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.str() + "manifest/default.json"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ApplicationMainTest, AnEngineBuildErrorEndsTheGameInEveryReleaseMode) {
    for (bool release : {true, false}) {
        SCOPED_TRACE(release ? "release" : "debug");
        // Each round starts afresh, as the window and the engine of the previous round would
        // otherwise remain.
        ApplicationMain::resetStatics();
        ApplicationMain::backend = "headless";
        ApplicationMain::runLoop = false;
        // Has to be set before create, which decides by it whether to install the handler for
        // uncaught errors.
        Config::releaseMode = release;
        writeManifest();
        // Takes the place of the fixture's factory, so the failure happens while the first frame
        // builds the engine.
        Engine::factory = [](Universal&) -> std::unique_ptr<Engine> {
            throw std::runtime_error("Data file \"assets/data/game.mbs\" is missing");
        };
        Json config = rootConfig();
        ApplicationMain::create(&config);
        EXPECT_EQ(ApplicationMain::app->hasUncaughtErrorHandler(), !release);
        int resizes = 0;
        ApplicationMain::app->window()->stage().addEventListener("resize", [&](platform::display::Event&) { ++resizes; });
        // Drops the messages of start-up, so that only those of the failing frame are searched.
        traced.clear();
        try {
            ApplicationMain::app->runFrame();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("assets/data/game.mbs"), std::string::npos);
        }
        EXPECT_EQ(resizes, 1);  // dispatched all the same
        // Outside release mode the error is traced on its way.
        bool tracedError = std::find(traced.begin(), traced.end(), "Data file \"assets/data/game.mbs\" is missing") != traced.end();
        // The handler, present only outside release mode, traces the message and lets the error go
        // on. In both modes the exception reaches the caller of runFrame.
        EXPECT_EQ(tracedError, !release);
    }
}

// The order matters: listeners run while the old engine and the class-level values are still
// there, then the values are reset, and then a new root view and engine are made.
TEST_F(ApplicationMainTest, FullReloadRunsListenersThenResetsAndRebuilds) {
    writeManifest();
    Json config = rootConfig();
    ApplicationMain::create(&config);
    ApplicationMain::app->runFrame();
    ASSERT_EQ(log, std::vector<std::string>{"engine built"});
    // Holding the old view keeps it alive through the reload, so the new one can't get the same
    // address and the comparison below means something.
    auto oldView = ApplicationMain::universal;

    // Class-level values of several classes, each reset by the reload.
    velmora::Script::mpx = 12;
    velmora::Input::mousePressed = true;
    velmora::GameModel::collisionMap = std::vector<std::vector<bool>>{{true}};
    std::vector<std::string> order;
    // The listener notes what it sees during the call, since after the reload only the reset
    // values are left.
    Universal::addReloadListener([&] {
        order.push_back(Engine::engine ? "listener (engine alive)" : "listener (engine gone)");
        order.push_back(velmora::Script::mpx == 12 ? "values kept" : "values reset");
    });
    // Everything happens inside this call: the second engine is in the log without another frame
    // being run.
    Universal::reloadGame();
    EXPECT_EQ(order, (std::vector<std::string>{"listener (engine alive)", "values kept"}));
    EXPECT_EQ(velmora::Script::mpx, 0);
    EXPECT_FALSE(velmora::Input::mousePressed);
    EXPECT_FALSE(velmora::GameModel::collisionMap);
    EXPECT_EQ(log, (std::vector<std::string>{"engine built", "engine built"}));
    EXPECT_NE(ApplicationMain::universal, oldView);
    EXPECT_EQ(oldView->parent(), nullptr);
    EXPECT_EQ(ApplicationMain::universal->parent(), ApplicationMain::app->displayRoot());
    EXPECT_EQ(ApplicationMain::app->displayRoot()->numChildren(), 1);  // no preloader view this time
    // The reload listeners are kept for the next reload: they ran exactly once.
    EXPECT_EQ(std::count(order.begin(), order.end(), "listener (engine alive)"), 1);
}

}  // namespace
