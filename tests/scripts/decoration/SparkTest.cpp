// Decorations that end their own life: the spark and the fireworks particle.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Every test here builds its own driver from these options, so each one starts on scene 140 and
// creates its actors there itself.
GameDriver::Options onBoard() {
    GameDriver::Options options;
    options.startScene = 140;
    return options;
}

TEST(SparkTest, ASparkPopsInFadesFrom300MsAndGoesAt400Ms) {
    GameDriver game(onBoard());
    Actor* spark = Script::createRecycledActor(Script::getActorType(263), 200, 200, 0);
    ASSERT_NE(spark, nullptr);
    // Read before any frame runs, so the ages below count from the spark's creation and the two
    // checks that follow see its untouched starting state.
    const int start = game.nowMs();
    EXPECT_EQ(spark->alpha(), 0.0);
    EXPECT_EQ(spark->realScaleX, 0.0);
    game::ActorHandle handle(spark);
    // Waits for an age, not a further delay, so frame overshoot does not add up: until(380) after
    // until(290) runs only about 90 ms.
    auto until = [&](int ms) { game.waitUntil([&] { return game.nowMs() - start >= ms; }); };
    until(150);
    EXPECT_EQ(spark->alpha(), 1.0) << "fully visible from 0.1 s";
    until(290);
    EXPECT_EQ(spark->alpha(), 1.0);
    until(380);
    EXPECT_TRUE(handle);
    EXPECT_LT(spark->alpha(), 1.0) << "fading from 300 ms";
    until(420);
    EXPECT_FALSE(handle) << "recycled at 400 ms";
}

TEST(SparkTest, AParticleDisabledBeforeItsSecondNeitherFadesNorGoes) {
    GameDriver game(onBoard());
    Actor* kept = Script::createRecycledActor(Script::getActorType(447), 200, 200, 0);
    Actor* gone = Script::createRecycledActor(Script::getActorType(447), 300, 200, 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(gone, nullptr);
    // The handles tell a recycled particle from a live one, which the raw pointers cannot.
    game::ActorHandle keptHandle(kept), goneHandle(gone);
    game.runFor(500);
    kept->disableBehavior("ActorEvents_447");
    // Ends at 1500 ms, 300 ms after an enabled particle goes.
    game.runFor(1000);
    EXPECT_TRUE(keptHandle);
    EXPECT_EQ(kept->alpha(), 1.0);
    EXPECT_FALSE(goneHandle) << "an enabled particle fades at 1 s and goes 200 ms later";
}

TEST(SparkTest, TheSoftFlickerStaysBetween70And90Percent) {
    GameDriver game(onBoard());
    Actor* light = Script::createRecycledActor(Script::getActorType(362), 200, 200, 0);
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->alpha(), 0.8, 1e-9);
    // Checked after every single frame, so a brief excursion cannot slip between samples; 1e-9
    // only absorbs floating-point rounding at the bounds.
    for (int i = 0; i < 300; ++i) {
        game.step();
        ASSERT_GE(light->alpha(), 0.7 - 1e-9) << "at frame " << i;
        ASSERT_LE(light->alpha(), 0.9 + 1e-9) << "at frame " << i;
    }
}

}  // namespace
}  // namespace velmora::testing
