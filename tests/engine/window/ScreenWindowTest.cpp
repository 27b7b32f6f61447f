// The built game in a real SDL window under Xvfb: full screen on and back
// leaves a 640 x 480 window that shows the scene as it did before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "support/GameRun.h"

namespace velmora {
namespace {

TEST(ScreenWindow, FullScreenOnAndBackRestoresTheWindowShowingTheScene) {
    testing::GameRun game(TOVAKI_RUN_DIR, "sdl", 16);
    ASSERT_TRUE(Engine::engine);
    platform::Application* app = platform::Application::current();
    ASSERT_TRUE(app && app->window() && app->renderer());
    platform::Window& window = *app->window();
    for (int i = 0; i < 10; ++i) game.frame(16);
    auto before = app->renderer()->readPixels();
    ASSERT_TRUE(before);

    Engine::engine->toggleFullScreen();
    for (int i = 0; i < 10; ++i) game.frame(16);
    EXPECT_EQ(Engine::engine->isFullScreen, window.fullscreen()) << "the engine and the window agree";
    EXPECT_TRUE(Engine::engine->isFullScreen);
    EXPECT_TRUE(Engine::engine->isInFullScreen());

    Engine::engine->toggleFullScreen();
    for (int i = 0; i < 10; ++i) game.frame(16);
    EXPECT_FALSE(Engine::engine->isFullScreen);
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.width(), 640);
    EXPECT_EQ(window.height(), 480);
    auto after = app->renderer()->readPixels();
    ASSERT_TRUE(after);
    ASSERT_EQ(after->width(), before->width());
    ASSERT_EQ(after->height(), before->height());
    // The same scene at the same place: the centre and the four quarter points match.
    for (auto [x, y] : {std::pair{320, 240}, {160, 120}, {480, 120}, {160, 360}, {480, 360}})
        EXPECT_EQ(after->getPixel32(x, y), before->getPixel32(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace velmora
