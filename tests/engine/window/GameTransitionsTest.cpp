// Scene changes drawn: the game over its built content on the offscreen
// backend (EGL, no display server), stepped by an injected clock one engine
// step per frame, the renderer's picture read back after each frame. The
// fades and the crossfade are checked against each scene's own picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "graphics/transitions/CrossfadeTransition.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/gl/Renderer.h"
#include "platform/media/AudioSystem.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"
#include "support/GameRun.h"

namespace velmora {
namespace {

// Pixels where the two scenes differ: where the loader (scene 4) has its
// logo's disc and the title (scene 3) its city, where the title has its play
// button and the loader its dark back layer, and where the title has its
// logo's disc (higher up than the loader's) and the loader its back layer.
struct Probe {
    int x, y;
    const char* what;
};
constexpr Probe probes[] = {
    {200, 232, "the loader's logo disc"},
    {300, 205, "the title's play button"},
    {200, 92, "the title's logo disc"},
};

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Whether pixel p of `picture` is `over` drawn at alpha `a` on `under`
// (all 0xRRGGBB), every channel within `tolerance`.
::testing::AssertionResult blendAt(const platform::display::BitmapData& picture, const Probe& p, std::uint32_t under,
                                   std::uint32_t over, double a, int tolerance = 4) {
    const std::uint32_t got = picture.getPixel(p.x, p.y);
    for (int shift : {16, 8, 0}) {
        const double expected = channel(under, shift) * (1 - a) + channel(over, shift) * a;
        if (std::abs(channel(got, shift) - expected) > tolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "%s at (%d, %d) is #%06x; #%06x over #%06x at alpha %.3f",
                          p.what, p.x, p.y, got, over, under, a);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// The pixels of `picture` that differ from `expected` by more than `tolerance` in a channel.
int pixelsOff(const platform::display::BitmapData& picture, const platform::display::BitmapData& expected,
              int tolerance = 2) {
    int off = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            for (int shift : {16, 8, 0})
                if (std::abs(channel(picture.getPixel(x, y), shift) - channel(expected.getPixel(x, y), shift)) >
                    tolerance) {
                    ++off;
                    break;
                }
    return off;
}

class GameTransitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir = std::filesystem::current_path();
        game.emplace(TOVAKI_RUN_DIR, "offscreen", 16);
    }
    void TearDown() override { game.reset(); }
    std::shared_ptr<platform::display::BitmapData> frame(int ms) {
        game->frame(ms);
        return ApplicationMain::app->renderer()->readPixels();
    }

    // `frames` frames of one engine step each; the last one's picture.
    std::shared_ptr<platform::display::BitmapData> steps(int frames = 20) {
        for (int i = 1; i < frames; ++i) frame(Engine::STEP_SIZE_DEFAULT);
        return frame(Engine::STEP_SIZE_DEFAULT);
    }

    struct Pictures {
        std::shared_ptr<platform::display::BitmapData> loader, title;
    };
    // Each scene's picture without effects (the loader, the title, then
    // back to the loader), checked for a piece of each one's art.
    Pictures references() {
        Engine& e = *Engine::engine;
        Pictures p;
        p.loader = steps();
        e.switchScene(3);
        p.title = steps();
        e.switchScene(4);
        auto again = steps();
        EXPECT_EQ(pixelsOff(*again, *p.loader), 0) << "the loader does not look the same the second time";
        EXPECT_EQ(p.loader->getPixel(200, 232), 0xf25f5cu) << "the loader's logo disc";
        EXPECT_EQ(p.title->getPixel(200, 92), 0xf25f5cu) << "the title's logo disc";
        return p;
    }
    // Keeps the picture for whoever looks into a failure.
    void keepForFailure(const platform::display::BitmapData& picture) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        picture.savePNG(oldDir / (std::string(info->test_suite_name()) + "." + info->name() + ".actual.png"));
    }

    std::filesystem::path oldDir;  // where failing pictures go
    std::optional<velmora::testing::GameRun> game;
};

TEST_F(GameTransitionsTest, FadeOutCoversTheOldAndFadeInUncoversTheNew) {
    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    Pictures scenes = references();
    ASSERT_TRUE(scenes.loader && scenes.title);
    const auto& loader = *scenes.loader;
    const auto& title = *scenes.title;
    const Probe& disc = probes[0];

    constexpr std::uint32_t green = 0x00FF00, magenta = 0xFF00FF;
    auto leave = std::make_shared<FadeOutTransition>(0.2, 0xFF000000 | green);
    auto enter = std::make_shared<FadeInTransition>(0.2, 0xFF000000 | magenta);
    e.switchScene(3, leave, enter);

    // Half-way through the fade-out: the loader under half the green.
    auto picture = steps(11);
    ASSERT_EQ(Engine::engine->scene->ID, 4);
    ASSERT_TRUE(leave->rect);
    double a = leave->rect->alpha();
    EXPECT_GT(a, 0.3);
    EXPECT_LT(a, 0.7);
    for (const Probe& p : probes) EXPECT_TRUE(blendAt(*picture, p, loader.getPixel(p.x, p.y), green, a));

    // The frame of the change: the title under the whole magenta, nothing green left.
    for (int i = 0; i < 30 && Engine::engine->scene->ID == 4; ++i) picture = frame(Engine::STEP_SIZE_DEFAULT);
    ASSERT_EQ(Engine::engine->scene->ID, 3);
    ASSERT_TRUE(enter->rect);
    a = enter->rect->alpha();
    EXPECT_GT(a, 0.9);
    for (const Probe& p : probes) EXPECT_TRUE(blendAt(*picture, p, title.getPixel(p.x, p.y), magenta, a));

    // Half-way through the fade-in.
    picture = steps(10);
    a = enter->rect->alpha();
    EXPECT_GT(a, 0.3);
    EXPECT_LT(a, 0.7);
    for (const Probe& p : probes) EXPECT_TRUE(blendAt(*picture, p, title.getPixel(p.x, p.y), magenta, a));

    // Once the fade-in has ended the title is on screen as it is without effects.
    for (int i = 0; i < 30 && e.enter; ++i) picture = frame(Engine::STEP_SIZE_DEFAULT);
    EXPECT_FALSE(e.enter);
    picture = frame(Engine::STEP_SIZE_DEFAULT);
    EXPECT_EQ(pixelsOff(*picture, title), 0) << "an effect stays over the title";
    EXPECT_EQ(e.transitionLayer->numChildren(), 0);

    // Back with the fade-out alone, handing in the fade-in that has already
    // run to its end (it does not run again): the fade-out's opaque rectangle
    // goes with the change all the same.
    e.switchScene(4, leave, enter);
    picture = steps(12);
    ASSERT_TRUE(leave->rect) << "the fade-out does not run again";
    EXPECT_TRUE(blendAt(*picture, disc, title.getPixel(disc.x, disc.y), green, leave->rect->alpha()));
    for (int i = 0; i < 30 && Engine::engine->scene->ID == 3; ++i) frame(Engine::STEP_SIZE_DEFAULT);
    ASSERT_EQ(Engine::engine->scene->ID, 4);
    picture = steps(3);
    EXPECT_EQ(pixelsOff(*picture, loader), 0) << "the fade-out stays over the loader";
    EXPECT_EQ(e.transitionLayer->numChildren(), 0);
    if (HasFailure()) keepForFailure(*picture);
}

TEST_F(GameTransitionsTest, ACrossfadeFadesTheOldPictureOverTheNewScene) {
    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    Pictures scenes = references();
    ASSERT_TRUE(scenes.loader && scenes.title);
    const auto& loader = *scenes.loader;
    const auto& title = *scenes.title;

    auto crossfade = std::make_shared<CrossfadeTransition>(e.root->sharedFromThis(), 0.2);
    e.switchScene(3, nullptr, crossfade);
    auto picture = frame(Engine::STEP_SIZE_DEFAULT);
    ASSERT_EQ(Engine::engine->scene->ID, 3) << "a change without a leave effect happens in the next frame";

    // Half-way: the loader's last picture at half alpha over the title.
    picture = steps(10);
    ASSERT_TRUE(crossfade->rect);
    const double a = crossfade->rect->alpha();
    EXPECT_GT(a, 0.3);
    EXPECT_LT(a, 0.7);
    for (const Probe& p : probes)
        EXPECT_TRUE(blendAt(*picture, p, title.getPixel(p.x, p.y), loader.getPixel(p.x, p.y), a));

    for (int i = 0; i < 30 && e.enter; ++i) frame(Engine::STEP_SIZE_DEFAULT);
    EXPECT_FALSE(e.enter);
    picture = frame(Engine::STEP_SIZE_DEFAULT);
    EXPECT_EQ(pixelsOff(*picture, title), 0) << "the old picture stays over the title";
    if (HasFailure()) keepForFailure(*picture);
}

}  // namespace
}  // namespace velmora
