// The engine's screen against a headless window: full screen on and off (the
// window's size, the asset scale, each listener once), a switch the platform
// refuses, leaving full screen through the window, a listener that switches
// again, the screen reload, zoom and the statistics overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/EngineScaleUpdateListener.h"
#include "engine/StatsOverlay.h"
#include "engine/Universal.h"
#include "graphics/G.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/Scale.h"
#include "graphics/ScaleMode.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Font.h"
#include "models/scene/Layer.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Stage.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "support/MinimalGame.h"
#include "support/TraceRecorder.h"
#include "utils/motion/TweenManager.h"

namespace velmora {
namespace {

using testing::TraceRecorder;

// Counts the traced lines that contain the given text. Each comparison adds 0 or 1, so a line that
// holds the text twice still counts once.
int tracedCount(const TraceRecorder& trace, const std::string& part) {
    int n = 0;
    for (const std::string& line : trace.texts()) n += line.find(part) != std::string::npos;
    return n;
}

// Counts the screen reloads that reach it (a label would lay itself out again).
struct ScaleWatcher : platform::display::Sprite, EngineScaleUpdateListener {
    int updates = 0;
    void updateScale() override { ++updates; }
};

// The root view on a 640 x 480 headless window of a 1280 x 960 display, with
// the 1x and 2x image sets: full screen doubles the asset scale.
class EngineScreenTest : public ::testing::Test {
protected:
    // The order matters. The statics are reset first, or the resets would wipe the Config values
    // set below. The game's data and the font go into the assets before Data::load reads them. The
    // window exists before the root view, and the view is on the stage before the engine is built
    // on it and its mask layer.
    void SetUp() override {
        Config::resetStatics();
        Engine::resetStatics();
        Universal::resetStatics();
        Script::resetStatics();
        Data::resetStatics();
        GameModel::resetStatics();
        // The engine opens the game's data as it begins: an empty scene of the stage's size.
        testing::addMinimalGame(assets, 640, 480, {0});
        // The default font, two letters.
        assets.addText(Font::DEFAULT_FONT_PATH, R"(<?xml version="1.0"?>
<font><info face="Test" size="12" lspace="0"/><common lineHeight="14" base="11"/><chars count="2">
<char id="65" x="0" y="0" width="8" height="12" xoffset="1" yoffset="2" xadvance="9"/>
<char id="66" x="8" y="0" width="10" height="11" xoffset="3" yoffset="1" xadvance="7"/></chars></font>)");
        assets.addImage(Font::DEFAULT_IMAGE_PATH, platform::display::BitmapData(32, 16, true, 0xFFFFFFFF));
        Data::load(assets);
        Config::stageWidth = 640;
        Config::stageHeight = 480;
        Config::scales = {&Scale::_1X, &Scale::_2X};
        Config::scaleMode = ScaleMode::NO_SCALING;
        Config::gameScale = 1;
        platform::Timer::setClock(clock.clock());
        auto b = std::make_unique<platform::HeadlessWindowBackend>();
        // The window takes ownership of the backend, so the fixture keeps a plain pointer to it.
        // Tests use it to change the display size or to refuse full screen, and it is valid until
        // TearDown releases the window.
        backend = b.get();
        backend->displayWidth = 1280;
        backend->displayHeight = 960;
        platform::WindowAttributes attributes;
        attributes.width = 640;
        attributes.height = 480;
        window = std::make_unique<platform::Window>(attributes, std::move(b));
        Universal::initWindow(window.get());
        view = std::make_shared<Universal>();
        window->stage().addChild(view);  // sets the screen up
        Engine::engine = std::make_unique<Engine>(*view, view->maskLayer);
        // These listeners count runs for the whole test. A test that wants to look at one step
        // alone has to set the counters back to zero first.
        e().fullscreenListeners.add([this](ListenerList<>&) { ++fullScreenRuns; });
        e().gameScaleListeners.add([this](ListenerList<>&) { ++scaleRuns; });
        e().screenSizeListeners.add([this](ListenerList<>&) { ++sizeRuns; });
    }
    void TearDown() override {
        // The engine goes first because it was built on the view and subscribed through the
        // window, and both must still exist while it is taken down. The view and then the window
        // follow.
        Engine::resetStatics();
        GameModel::resetStatics();
        Data::resetStatics();
        Script::resetStatics();
        TweenManager::resetStatics();
        view.reset();
        window.reset();
        Universal::resetStatics();
        Config::resetStatics();
        // The timer was given a clock that belongs to this fixture, so it is put back before the
        // fixture is destroyed.
        platform::Timer::setClock({});
    }
    Engine& e() { return *Engine::engine; }

    test::MemoryAssets assets;
    platform::ManualClock clock;
    platform::HeadlessWindowBackend* backend = nullptr;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<Universal> view;
    int fullScreenRuns = 0, scaleRuns = 0, sizeRuns = 0;
};

// The display is exactly twice the stage on both axes, 1280 / 640 = 2 and 960 / 480 = 2, so full
// screen selects the 2x image set. Leaving it must restore the window's size and the 1x set, and
// each switch must run the full-screen and scale listeners once more.
TEST_F(EngineScreenTest, FullScreenOnAndOffThroughToggle) {
    ASSERT_EQ(Engine::SCALE, 1);
    auto watcher = std::make_shared<ScaleWatcher>();
    view->addChild(watcher);

    Script::toggleFullScreen();
    EXPECT_TRUE(e().isFullScreen);
    EXPECT_TRUE(e().isInFullScreen());
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(Engine::SCALE, 2);
    EXPECT_EQ(Engine::IMG_BASE, "2x");
    EXPECT_EQ(Engine::screenWidth, 640) << "the logical screen stays";
    EXPECT_EQ(Engine::screenScaleX, view->scaleX());
    EXPECT_EQ(fullScreenRuns, 1);
    EXPECT_EQ(scaleRuns, 1);
    // The logical screen is still 640 wide, so the size listeners have nothing to report although
    // the window itself has doubled.
    EXPECT_EQ(sizeRuns, 0);
    // The watcher was added below the root view, and the scale change reaches it there. It gets
    // one update per switch, hence 1 here and 2 after leaving.
    EXPECT_EQ(watcher->updates, 1);
    EXPECT_FALSE(e().ignoreResize);

    // A resize while the window still reports full screen keeps it.
    window->notifyResize(1280, 900);
    EXPECT_TRUE(e().isFullScreen);

    e().toggleFullScreen();
    EXPECT_FALSE(e().isFullScreen);
    EXPECT_FALSE(e().isInFullScreen());
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 480);
    EXPECT_EQ(Engine::SCALE, 1);
    EXPECT_EQ(fullScreenRuns, 2);
    EXPECT_EQ(scaleRuns, 2);
    EXPECT_EQ(watcher->updates, 2);
}

// The refusal has to leave no half-made switch behind: the flag, the scale and both listener
// counters keep their values, the reason is traced once, and ignoreResize is off again.
TEST_F(EngineScreenTest, ARefusedSwitchChangesNothing) {
    backend->refuseFullscreen = true;
    TraceRecorder trace;
    e().toggleFullScreen();
    EXPECT_FALSE(e().isFullScreen);
    EXPECT_FALSE(e().isInFullScreen());
    EXPECT_EQ(fullScreenRuns, 0);
    EXPECT_EQ(scaleRuns, 0);
    EXPECT_EQ(Engine::SCALE, 1);
    EXPECT_EQ(tracedCount(trace, "the platform refused to enter full screen"), 1);
    EXPECT_FALSE(e().ignoreResize);
}

TEST_F(EngineScreenTest, LeavingFullScreenThroughTheWindow) {
    // This first switch is the engine's own and accounts for one listener run. The later runs come
    // from the window's notifications.
    e().setFullScreen(true);
    ASSERT_EQ(fullScreenRuns, 1);
    // The window manager takes the window out of full screen.
    window->notifyFullscreen(false);
    window->notifyResize(640, 480);
    // Leaving arrives as two notifications, the mode change and then the new size. Together they
    // must count as one switch, so the counter goes from 1 to 2 and not to 3.
    EXPECT_FALSE(e().isFullScreen);
    EXPECT_EQ(fullScreenRuns, 2);
    EXPECT_EQ(Engine::SCALE, 1);

    // ... and puts it back: the engine follows once.
    window->notifyFullscreen(true);
    EXPECT_TRUE(e().isFullScreen);
    EXPECT_EQ(fullScreenRuns, 3);
    // A minimised full-screen window is not a request to leave.
    window->notifyMinimize();
    window->notifyResize(10, 10);
    // The resize to 10 x 10 belongs to the minimising, so the engine must not take the small size
    // as a sign that full screen has ended.
    EXPECT_TRUE(e().isFullScreen);
    e().onKeyDown(27);  // Escape
    EXPECT_FALSE(e().isFullScreen);
}

// The listener runs while setFullScreen is still at work, and its toggle asks for the opposite
// switch. The engine refuses that inner request with a trace. If it were accepted, each switch
// would run the listener again and start another one without end.
TEST_F(EngineScreenTest, AListenerThatSwitchesAgainIsRefusedNotRecursed) {
    int inner = 0;
    e().fullscreenListeners.add([&](ListenerList<>&) {
        ++inner;
        e().toggleFullScreen();
    });
    TraceRecorder trace;
    e().setFullScreen(true);
    EXPECT_TRUE(e().isFullScreen);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(tracedCount(trace, "setFullScreen refused: a full-screen switch is already running"), 1);
    EXPECT_FALSE(e().ignoreResize);
}

TEST_F(EngineScreenTest, AReloadWithTheSameSizeAndScaleRunsNoListener) {
    // A display wider than twice the stage: full screen centres the root.
    backend->displayWidth = 1400;
    // The asset scale is still 2, so the 640 wide stage covers 1280 of the 1400 pixels. The
    // remaining 120 are split between the two sides, which puts the root at x = 60.
    e().setFullScreen(true);
    ASSERT_EQ(Engine::SCALE, 2);
    ASSERT_EQ(view->x(), 60);
    // Entering full screen has already run the listeners, so the counters start again from zero
    // and show just what the reload does.
    scaleRuns = sizeRuns = 0;
    // Stale screen values, and something moved the root: the reload reads it again.
    Engine::screenOffsetX = Engine::screenOffsetY = -1;
    // These values cannot come out of a real layout, so the checks below pass only if the reload
    // has written them anew.
    Engine::screenScaleX = Engine::unzoomedScaleX = 0;
    view->setX(5);
    e().reloadScreen();
    EXPECT_EQ(scaleRuns, 0);
    EXPECT_EQ(sizeRuns, 0);
    EXPECT_EQ(view->x(), 60);
    EXPECT_EQ(Engine::screenOffsetX, 60);
    EXPECT_EQ(Engine::screenOffsetY, static_cast<int>(view->y()));
    EXPECT_EQ(Engine::screenScaleX, view->scaleX());
    EXPECT_EQ(Engine::unzoomedScaleX, view->scaleX());
}

TEST_F(EngineScreenTest, AfterAScaleChangeListenersDrawAtTheNewScale) {
    // The minimal game has no atlas that loads it by itself.
    e().g->defaultFont->loadGraphics();
    // Without loaded graphics the font checks below would say nothing about the scale, so the test
    // stops here if loading failed.
    ASSERT_TRUE(e().g->defaultFont->graphicsLoaded);
    platform::display::Rectangle filled;
    int textWidth = -1;
    // The listener runs inside the frame and g is set up for drawing there, so it measures at once
    // and passes the results out through the captured variables. The checks then run after the
    // frame has returned.
    e().whenDrawingListeners.add([&](G* g, double, double, ListenerList<G*, double, double>&) {
        ASSERT_NE(g->graphics, nullptr);
        // Clearing first makes the bounds cover just this frame's rectangle. Otherwise a larger
        // one left from an earlier frame could hide a return to the smaller scale.
        g->graphics->clear();
        g->fillRect(10, 20, 30, 40);
        filled = g->graphics->bounds();
        textWidth = g->defaultFont->getTextWidth("AB");
    });
    // The clock is moved before the event is sent, so the engine sees 16 ms of elapsed time in
    // that frame.
    auto frame = [&] {
        clock.advance(16);
        window->stage().dispatchEnterFrame();
    };
    const auto& glyphs = *e().g->defaultFont->font;
    // The expected widths come straight from the glyph data at scale 1 and at scale 2. They must
    // differ, or the text checks could not tell the two scales apart.
    const int atOne = glyphs.getTextWidth("AB", 0, 1), atTwo = glyphs.getTextWidth("AB", 0, 2);
    ASSERT_GT(atTwo, atOne);
    frame();
    EXPECT_EQ(textWidth, atOne);
    EXPECT_EQ(filled.width, 30);
    EXPECT_EQ(filled.height, 40);

    e().setFullScreen(true);
    ASSERT_EQ(Engine::SCALE, 2);
    frame();
    // The listener still asks for 30 x 40 in logical units. At scale 2 this becomes 60 x 80
    // pixels, so the area grows from 1200 to 4800.
    EXPECT_EQ(filled.width, 60);
    EXPECT_EQ(filled.height, 80);
    EXPECT_EQ(filled.width * filled.height, 30 * 40 * 4) << "four times the pixels";
    EXPECT_EQ(textWidth, atTwo);
    EXPECT_EQ(e().g->defaultFont->fontScale, 2);

    // Going back must also bring the font back to its 1x widths, not just the rectangles.
    e().setFullScreen(false);
    frame();
    EXPECT_EQ(filled.width, 30);
    EXPECT_EQ(textWidth, atOne);
}

// A display size of zero means that the platform does not know it. The engine then fits the stage
// to the window's 640 x 480, which gives a scale of 1. Fitting to the zeros themselves would give
// the root a scale of zero, which the check for a finite, positive scale rules out.
TEST_F(EngineScreenTest, AnUnknownDisplaySizeCountsAsTheWindow) {
    backend->displayWidth = backend->displayHeight = 0;
    e().setFullScreen(true);
    EXPECT_TRUE(e().isFullScreen);
    EXPECT_EQ(Engine::SCALE, 1);
    EXPECT_TRUE(std::isfinite(view->scaleX()) && view->scaleX() > 0);
    EXPECT_EQ(Engine::screenWidth, 640);
}

TEST(EngineZoomTest, ZoomTwoHalvesTheLogicalScreenAndKeepsTheHudSize) {
    testing::EngineHarness h;
    Engine& e = h.engine();
    // Zoom 2 shows half as much of the world, 640 / 2 = 320 by 480 / 2 = 240, at twice the root
    // scale. The HUD layer sits below the root, so it gets 1 / 2 as its own scale, and 2 * 0.5 = 1
    // keeps its size on the screen.
    e.setZoom(2, true);
    EXPECT_EQ(Engine::screenWidth, 320);
    EXPECT_EQ(Engine::screenHeight, 240);
    EXPECT_EQ(Engine::screenWidthHalf, 160);
    EXPECT_EQ(h.root->scaleX(), 2 * Engine::unzoomedScaleX);
    EXPECT_EQ(Engine::screenScaleY, 2 * Engine::unzoomedScaleY);
    EXPECT_EQ(e.hudLayer->scaleX(), 0.5);
    EXPECT_EQ(e.hudLayer->scaleY(), 0.5);
    ASSERT_TRUE(h.root->scrollRect());
    EXPECT_EQ(h.root->scrollRect()->width, 320);

    h.trace.clear();
    // Zero and -1 are turned away with the first message, NaN and infinity with the second, which
    // makes two traces of each. The zoom of 2 set before has to survive all four calls.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        e.setZoom(bad, true);
    EXPECT_EQ(tracedCount(h.trace, "You cannot set Zoom less than or equal to 0"), 2);
    EXPECT_EQ(tracedCount(h.trace, "setZoom refused"), 2);
    EXPECT_EQ(e.zoomMultiplier, 2);
    EXPECT_EQ(Engine::screenWidth, 320);

    e.setZoom(1e-300, true);  // a tiny zoom: the screen size is clamped, never an overflow
    // The quotient 640 / 1e-300 is far beyond the int range, so the width stops at the largest
    // int.
    EXPECT_EQ(Engine::screenWidth, std::numeric_limits<int>::max());
    // With this flag set, setZoom leaves the HUD layer's own scale alone. The next call therefore
    // restores the 640 wide screen, while the HUD keeps the scale of 1 / 1e-300 from the call
    // before.
    e.isHUDZoomable = true;
    e.setZoom(1, true);
    EXPECT_EQ(Engine::screenWidth, 640);
    EXPECT_DOUBLE_EQ(e.hudLayer->scaleX(), 1 / 1e-300) << "a zoomable HUD keeps the last scale it was given";
}

TEST(EngineStatsTest, TheOverlayShowsAtTheTopRightAndMeasures) {
    testing::EngineHarness h;
    Engine& e = h.engine();
    // A fixed reading replaces the real memory measurement, so the value shown does not depend on
    // the machine.
    e.statsMemoryReading = [] { return 64.0; };
    e.setStatsVisible(true);
    ASSERT_TRUE(e.stats);
    EXPECT_TRUE(e.statsVisible());
    EXPECT_EQ(e.stats->parent(), h.stage.get());
    EXPECT_EQ(e.stats->x(), 640 - StatsOverlay::WIDTH);
    h.run(1000, 10);
    h.frame(10);
    // Frames 10 ms apart make 1000 / 10 = 100 frames a second. The tolerance of 1 allows for where
    // the measuring period begins and ends.
    EXPECT_NEAR(e.stats->fps(), 100, 1);
    EXPECT_EQ(e.stats->memoryMB(), 64);
    // The weak pointer does not keep the overlay alive. It expires only if the engine and the
    // stage have both let go of it.
    std::weak_ptr<StatsOverlay> overlay = e.stats;
    e.setStatsVisible(false);
    EXPECT_FALSE(e.statsVisible());
    EXPECT_EQ(h.stage->numChildren(), 1) << "only the root view is left";
    EXPECT_TRUE(overlay.expired());
}

}  // namespace
}  // namespace velmora
