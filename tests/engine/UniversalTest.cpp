/*
 * Checks how the game is fitted to a window or a full screen, and when trace output is let
 * through. The settings go in through static members of Config, and the results are read back from
 * the view, the window and the statics of Engine and Universal. Because that state outlives a
 * test, the fixture resets it on both sides of each one. The layout tests share one order: fill in
 * Config, create the application and its window, initialise the window, then build the view and
 * add it to the display root.
 */
#include "engine/Universal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/Scale.h"
#include "graphics/ScaleMode.h"
#include "platform/Application.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using velmora::Config;
using velmora::Engine;
using velmora::Scale;
using velmora::ScaleMode;
using velmora::Universal;

namespace {

class UniversalTest : public testing::Test {
protected:
    platform::TraceOutput saved;
    std::vector<std::string> traced;

    void SetUp() override {
        Config::resetStatics();
        Engine::resetStatics();
        Universal::resetStatics();
        // The callback writes into this fixture object, so the earlier output has to be put back
        // in TearDown before the object goes away. It is installed after the resets, so the record
        // starts with the test's own lines.
        saved = platform::setTraceOutput([this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    }
    void TearDown() override {
        platform::setTraceOutput(saved);
        Config::resetStatics();
        Engine::resetStatics();
        Universal::resetStatics();
    }
};

// Both sides must fit: 1.5 needs 960 x 720, so 960 x 719 drops to 1, and 1920 x 1080 stays at 2
// because 3 would need 1440 rows. The result does not go below 1, even for a 0 x 0 area.
TEST_F(UniversalTest, DesiredScaleIsTheLargestWholeImageSetThatFits) {
    struct Case {
        double w, h;
        double scale;
    } cases[] = {
        {640, 480, 1},    {959, 720, 1},     {960, 720, 1.5},   {960, 719, 1},    {1280, 960, 2},
        {1919, 1440, 2},  {1920, 1440, 3},   {2560, 1920, 4},   {2560, 1919, 3},  {1920, 1080, 2},
        {100000, 480, 1}, {0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Universal::getDesiredScale(c.w, c.h, 640, 480), c.scale) << c.w << "x" << c.h;
}

struct ScreenCase {
    const char* name;
    int stageW, stageH;
    double gameScale;
    bool fullScreen;
    int displayW, displayH;
    // When set, the assets are chosen for the display rather than the window: a 640 x 480 window
    // on a 1920 x 1080 display then takes the 2x images and shows them at 0.5.
    bool forceHiRes;
    std::vector<const Scale*> scales;
    int mode;
    // out
    double assetScale;
    const char* imgBase;
    // The scale is what remains after the asset scale: a 4x screen with 3x images needs 4/3. The
    // offsets centre the scaled game, so with no scaling at 2x on 1920 x 1080 they are (1920 -
    // 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Filling at 3x makes the game 1440 high, hence y =
    // (1080 - 1440) / 2 = -180.
    double scaleX, scaleY, x, y;
    // The visible area in game units. It can exceed the stage: full-screen mode at 2x shows 1920 /
    // 2 = 960 by 1080 / 2 = 540. Fitting the full screen takes 1080 / 480 = 2.25 from the height
    // and cuts 1920 / 2.25 = 853.3 to 853, so the horizontal scale becomes 1920 / 853.
    double logicalW, logicalH;
    // Whether anything is drawn in the mask layer; it is expected even where the game fills a 4x
    // screen exactly and both offsets are 0.
    bool letterbox;
};

TEST_F(UniversalTest, AssetScaleAndScaleModeFitTheGameToTheWindowOrScreen) {
    const auto& s1 = Scale::_1X;
    const ScreenCase cases[] = {
        {"this game", 640, 480, 1, false, 1920, 1080, true, {&s1}, ScaleMode::NO_SCALING, 1, "1x", 1, 1, 0, 0, 640, 480, false},
        {"doubled window, 2x enabled", 640, 480, 2, false, 1920, 1080, false, {&s1, &Scale::_2X}, ScaleMode::NO_SCALING,
         2, "2x", 1, 1, 0, 0, 640, 480, false},
        {"doubled window, 1x only", 640, 480, 2, false, 1920, 1080, false, {&s1}, ScaleMode::NO_SCALING,
         1, "1x", 2, 2, 0, 0, 640, 480, false},
        {"hi-res assets in a small window", 640, 480, 1, false, 1920, 1080, true, {&s1, &Scale::_2X}, ScaleMode::NO_SCALING,
         2, "2x", 0.5, 0.5, 0, 0, 640, 480, false},
        {"4x screen, 3x enabled", 640, 480, 1, true, 2560, 1920, true, {&s1, &Scale::_3X}, ScaleMode::NO_SCALING,
         3, "3x", 4.0 / 3, 4.0 / 3, 0, 0, 640, 480, true},
        {"4x screen, 4x enabled", 640, 480, 1, true, 2560, 1920, true, {&Scale::_4X}, ScaleMode::NO_SCALING,
         4, "4x", 1, 1, 0, 0, 640, 480, true},
        {"full screen, no scaling", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::NO_SCALING,
         1, "1x", 2, 2, 320, 60, 640, 480, true},
        {"full screen, fullscreen mode", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::FULLSCREEN,
         1, "1x", 2, 2, 0, 0, 960, 540, false},
        {"full screen, stretch", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::STRETCH_TO_FIT,
         1, "1x", 3, 2.25, 0, 0, 640, 480, false},
        {"full screen, letterbox", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::SCALE_TO_FIT_LETTERBOX,
         1, "1x", 2.25, 2.25, 240, 0, 640, 480, true},
        {"full screen, fill", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::SCALE_TO_FIT_FILL,
         1, "1x", 3, 3, 0, -180, 640, 480, false},
        {"full screen, fit full screen", 640, 480, 1, true, 1920, 1080, true, {&s1}, ScaleMode::SCALE_TO_FIT_FULLSCREEN,
         1, "1x", 1920.0 / 853, 2.25, 0, 0, 853, 480, false},
        {"window, letterbox mode draws no bands", 640, 480, 1.5, false, 1920, 1080, false, {&s1}, ScaleMode::SCALE_TO_FIT_LETTERBOX,
         1, "1x", 1.5, 1.5, 0, 0, 640, 480, false},
        {"unscaled window skips the scaling", 640, 480, 1, false, 1920, 1080, false, {&s1, &Scale::_2X}, ScaleMode::STRETCH_TO_FIT,
         1, "1x", 1, 1, 0, 0, 640, 480, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every setting is written for each row, since the fixture's reset does not run between
        // rows and a skipped one would carry over.
        Config::stageWidth = c.stageW;
        Config::stageHeight = c.stageH;
        Config::gameScale = c.gameScale;
        Config::startInFullScreen = c.fullScreen;
        Config::forceHiResAssets = c.forceHiRes;
        Config::scales = c.scales;
        Config::scaleMode = c.mode;

        platform::Application app("headless");
        platform::WindowAttributes a;
        a.width = 640;
        a.height = 480;
        auto& backend = dynamic_cast<platform::HeadlessWindowBackend&>(app.createWindow(a).backend());
        // The display size must be in place before the window is initialised, because the
        // full-screen rows expect the window to take it.
        backend.displayWidth = c.displayW;
        backend.displayHeight = c.displayH;
        Universal::initWindow(app.window());
        // Deliberately wrong values, so that the checks for 0 and 1 below prove the root is put
        // back to neutral.
        app.displayRoot()->setX(5);
        app.displayRoot()->setScaleX(3);
        auto view = std::make_shared<Universal>();
        app.displayRoot()->addChild(view);

        EXPECT_EQ(Engine::SCALE, c.assetScale);
        EXPECT_EQ(Engine::IMG_BASE, c.imgBase);
        EXPECT_DOUBLE_EQ(view->scaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(view->scaleY(), c.scaleY);
        EXPECT_DOUBLE_EQ(view->x(), c.x);
        EXPECT_DOUBLE_EQ(view->y(), c.y);
        EXPECT_DOUBLE_EQ(Universal::logicalWidth, c.logicalW);
        EXPECT_DOUBLE_EQ(Universal::logicalHeight, c.logicalH);
        EXPECT_DOUBLE_EQ(Engine::screenScaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(Engine::screenScaleY, c.scaleY);
        EXPECT_EQ(app.displayRoot()->x(), 0);
        EXPECT_EQ(app.displayRoot()->scaleX(), 1);
        EXPECT_EQ(Engine::stage, &app.window()->stage());
        EXPECT_EQ(app.window()->fullscreen(), c.fullScreen);
        // Stops the whole test, later rows included, because the next line dereferences the layer.
        ASSERT_TRUE(view->maskLayer);
        EXPECT_EQ(!view->maskLayer->graphics().empty(), c.letterbox);
        if (c.fullScreen) {
            EXPECT_EQ(Universal::windowWidth, c.displayW);
        } else {
            // A windowed game is resized to stage times game scale, for example 640 x 1.5 = 960,
            // whatever size the window was created with.
            EXPECT_EQ(app.window()->width(), static_cast<int>(c.stageW * c.gameScale));
            EXPECT_EQ(app.window()->height(), static_cast<int>(c.stageH * c.gameScale));
        }
    }
}

TEST_F(UniversalTest, LetterboxBandsCoverTheScreenAroundTheGame) {
    Config::stageWidth = 640;
    Config::stageHeight = 480;
    Config::gameScale = 1;
    Config::startInFullScreen = true;
    Config::forceHiResAssets = true;
    Config::scales = {&Scale::_1X};
    Config::scaleMode = ScaleMode::NO_SCALING;
    platform::Application app("headless");
    platform::WindowAttributes a;
    a.width = 640;
    a.height = 480;
    app.createWindow(a);
    Universal::initWindow(app.window());
    auto view = std::make_shared<Universal>();
    app.displayRoot()->addChild(view);
    // In the view's own coordinates: from (-320, -60), 1920 wide, above, left, right and below the game.
    auto bounds = view->maskLayer->graphics().bounds();
    // The height is the game's 480 plus 60 above and below. At scale 2 the screen spans only -160
    // to 800 across and -30 to 510 down in these coordinates, so the bands reach past each of its
    // edges.
    EXPECT_DOUBLE_EQ(bounds.x, -320);
    EXPECT_DOUBLE_EQ(bounds.y, -60);
    EXPECT_DOUBLE_EQ(bounds.width, 1920);
    EXPECT_DOUBLE_EQ(bounds.height, 600);
    // Trace lines of the set-up, in order.
    std::vector<std::string> expected = {"initScreen", "Game Width: 640", "Game Height: 480", "Game Scale: 1",
                                         "Window Width: 1920", "Window Height: 1080", "FullScreen Width: 1920",
                                         "FullScreen Height: 1080", "Enabled Scales: [1x]", "Scale Mode: NO_SCALING",
                                         "Theoretical Scale: 2", "Asset Scale: 1x", "Logical Width: 640",
                                         "Logical Height: 480", "Scale X: 2", "Scale Y: 2"};
    // Keeps the recorded lines that match an expected one, in the order they came. Other trace
    // output is ignored, but a missing, repeated or reordered line still fails the comparison.
    std::vector<std::string> got;
    for (const auto& t : traced)
        if (std::find(expected.begin(), expected.end(), t) != expected.end()) got.push_back(t);
    EXPECT_EQ(got, expected);
}

TEST_F(UniversalTest, TracingIsSilencedInReleaseModeAndForcingRestoresIt) {
    Config::releaseMode = true;
    Universal::setupTracing();
    platform::trace("hidden");
    EXPECT_EQ(platform::logLevel(), 0);
    EXPECT_TRUE(platform::warningsToStandardError()) << "a damaged asset must still reach the terminal";
    // Forcing wins over release mode, which is still on here.
    Universal::setupTracing(true);
    platform::trace("shown");
    EXPECT_EQ(platform::logLevel(), 5);
    EXPECT_FALSE(platform::warningsToStandardError());
    Config::releaseMode = false;
    Universal::setupTracing();
    platform::trace("debug build");
    // The recorder stays installed throughout, so the absence of "hidden" shows that the line was
    // dropped before reaching it.
    EXPECT_EQ(traced, (std::vector<std::string>{"shown", "debug build"}));
}

}  // namespace
