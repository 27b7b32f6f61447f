// Scene transitions: the base's flags, the colour fades and the crossfade,
// stepped by the headless engine.
#include "graphics/transitions/Transition.h"

#include <gtest/gtest.h>

#include <variant>

#include "engine/Engine.h"
#include "graphics/transitions/CrossfadeTransition.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "support/EngineHarness.h"

namespace velmora {
namespace {

using testing::EngineHarness;

TEST(TransitionTest, BaseFlags) {
    Transition instant(0);
    EXPECT_TRUE(instant.isActive());
    EXPECT_TRUE(instant.isComplete());

    Transition never(1);
    EXPECT_FALSE(never.isActive());
    never.start();
    EXPECT_FALSE(never.isActive());
    EXPECT_FALSE(never.isComplete());
    never.stop();
    EXPECT_TRUE(never.isComplete());
    never.active = true;
    never.reset();
    EXPECT_FALSE(never.isComplete());
    EXPECT_TRUE(never.isActive());  // reset leaves the active flag
    never.deactivate();
    EXPECT_FALSE(never.isActive());

    struct {
        double seconds;
        int ms;
    } lengths[] = {{0.5, 500}, {0.0125, 12}, {0.0005, 0}, {-1, 0}, {1e12, 2147483647}};
    for (auto l : lengths) EXPECT_EQ(Transition(l.seconds).durationMs(), l.ms) << l.seconds;
}

TEST(TransitionTest, HalfSecondFadeInIsFiftyStepsOfLinearAlpha) {
    EngineHarness h;
    auto fade = std::make_shared<FadeInTransition>(0.5);
    h.frame(9);  // acc 9: the next 10 ms frame runs exactly one step
    fade->start();
    h.engine().enter = fade;
    EXPECT_EQ(fade->rectAlpha->duration, 500);
    EXPECT_EQ(fade->rect->alpha(), 1);
    for (int step = 1; step <= 50; ++step) {
        EXPECT_FALSE(fade->isComplete()) << step;
        h.frame(10);
        EXPECT_NEAR(fade->rect->alpha(), 1 - 0.02 * step, 1e-9) << step;
    }
    EXPECT_TRUE(fade->isComplete());
    // The next frame retires it: deactivated, cleaned up, dropped.
    h.frame(10);
    EXPECT_EQ(h.engine().enter, nullptr);
    EXPECT_FALSE(fade->isActive());
    EXPECT_EQ(fade->rect, nullptr);
    EXPECT_EQ(h.engine().transitionLayer->numChildren(), 0);
}

TEST(TransitionTest, FadeOutCoversWithTheOpaqueColour) {
    EngineHarness h;
    Engine::SCALE = 2;
    FadeOutTransition fade(0.1, 0x80FF0000);  // the alpha byte is ignored
    fade.start();
    ASSERT_TRUE(fade.rect);
    EXPECT_EQ(fade.rect->alpha(), 0);
    EXPECT_EQ(fade.rect->parent(), h.engine().transitionLayer.get());
    const auto& commands = fade.rect->graphics().commands();
    ASSERT_EQ(commands.size(), 3u);
    auto fill = std::get<platform::display::SolidFill>(std::get<platform::display::Graphics::BeginFill>(commands[0]).fill);
    EXPECT_EQ(fill.color, 0xFF0000u);
    EXPECT_EQ(fill.alpha, 1);
    auto r = std::get<platform::display::Graphics::DrawRect>(commands[1]);
    EXPECT_EQ(r.w, 640 * 2 + 4);
    EXPECT_EQ(r.h, 480 * 2 + 4);
    h.frame(11);
    EXPECT_NEAR(fade.rect->alpha(), 0, 1e-12);  // not the engine's effect: the tween runs, update is ours
    fade.update(10);
    EXPECT_NEAR(fade.rect->alpha(), 0.1, 1e-9);
}

TEST(TransitionTest, ShortDurations) {
    EngineHarness h;
    FadeInTransition tiny(0.0125);
    tiny.start();
    EXPECT_EQ(tiny.rectAlpha->duration, 12);
    h.frame(11);
    EXPECT_FALSE(tiny.isComplete());
    h.frame(10);
    EXPECT_TRUE(tiny.isComplete());

    // Under a millisecond: a 0 ms tween that ends inside start; the end
    // callback is already attached, so the effect is complete at once.
    FadeInTransition instant(0.0004);
    instant.start();
    EXPECT_TRUE(instant.isComplete());
    CrossfadeTransition cross(h.root, 0.0009);
    cross.start();
    EXPECT_TRUE(cross.isComplete());
}

TEST(TransitionTest, SubMillisecondLeaveEffectDoesNotHangTheSceneChange) {
    EngineHarness h;
    h.engine().switchScene(3, std::make_shared<FadeOutTransition>(0.0001),
                           std::make_shared<FadeInTransition>(0.0001));
    h.frame(16);
    EXPECT_EQ(h.engine().sceneID, 3);
    h.frame(16);
    EXPECT_EQ(h.engine().enter, nullptr);  // the enter effect completed and was retired
}

TEST(TransitionTest, CleanupTwiceIsHarmless) {
    EngineHarness h;
    FadeInTransition fade(1);
    fade.cleanup();  // before any start
    fade.start();
    EXPECT_EQ(h.engine().transitionLayer->numChildren(), 1);
    fade.cleanup();
    fade.cleanup();
    EXPECT_EQ(h.engine().transitionLayer->numChildren(), 0);
    EXPECT_EQ(fade.rect, nullptr);
}

TEST(TransitionTest, CrossfadeCapturesAtEachStart) {
    EngineHarness h;
    Engine& e = h.engine();
    auto paint = [&](std::uint32_t rgb) {
        e.master->removeChildren();
        // A picture of bitmaps (drawn without a renderer as well).
        auto picture = std::make_shared<platform::display::BitmapData>(640, 480, false, 0xFF000000u | rgb);
        e.master->addChild(std::make_shared<platform::display::Bitmap>(picture));
    };
    paint(0xFF0000);
    auto cross = std::make_shared<CrossfadeTransition>(h.root, 0.2);
    cross->start();
    ASSERT_TRUE(cross->bitmap);
    EXPECT_EQ(cross->bitmap->width(), 640);
    EXPECT_EQ(cross->bitmap->getPixel(10, 10), 0xFF0000u);
    EXPECT_EQ(cross->rect->parent(), e.transitionLayer.get());
    EXPECT_EQ(cross->rect->alpha(), 1);

    cross->cleanup();
    EXPECT_EQ(cross->bitmap, nullptr);
    EXPECT_EQ(cross->rect, nullptr);
    cross->cleanup();

    // Started again after cleanup (a reused transition): a new picture.
    paint(0x0000FF);
    cross->reset();
    cross->start();
    ASSERT_TRUE(cross->bitmap);
    EXPECT_EQ(cross->bitmap->getPixel(10, 10), 0x0000FFu);
    e.enter = cross;
    h.frame(11);
    EXPECT_NEAR(cross->rect->alpha(), 0.95, 1e-9);
}

TEST(TransitionTest, ASceneChangeWithFades) {
    EngineHarness h;
    Engine& e = h.engine();
    auto leave = std::make_shared<FadeOutTransition>(0.1);
    auto enter = std::make_shared<FadeInTransition>(0.1);
    e.switchScene(2, leave, enter);
    EXPECT_TRUE(e.isTransitioning());
    h.frame(9);
    for (int i = 0; i < 10; ++i) h.frame(10);  // the leave effect's 10 steps
    EXPECT_TRUE(leave->isComplete());
    EXPECT_EQ(e.sceneID, 0);  // the old scene still runs
    h.frame(10);  // the change: enter starts over the new scene
    EXPECT_EQ(e.sceneID, 2);
    EXPECT_FALSE(leave->isActive());
    EXPECT_EQ(leave->rect, nullptr);
    EXPECT_TRUE(enter->isActive());
    for (int i = 0; i < 10; ++i) h.frame(10);
    EXPECT_TRUE(enter->isComplete());
    h.frame(10);
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_EQ(e.transitionLayer->numChildren(), 0);

    // The same leave effect used again is reset and runs again.
    e.switchScene(3, leave, nullptr);
    EXPECT_FALSE(leave->isComplete());
    EXPECT_TRUE(leave->isActive());
}

}  // namespace
}  // namespace velmora
