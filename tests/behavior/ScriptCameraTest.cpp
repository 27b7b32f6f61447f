// The script API's camera, screen, shake, gravity, units, margins and debug
// drawing on the headless engine (empty scenes, simple physics: no world).
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <limits>
#include <string>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "support/EngineHarness.h"

namespace velmora {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class ScriptCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EngineHarness::Options o;
        // Starting is held back so that the physics mode can be set first; the started engine then
        // has no physics world, as the gravity test asserts.
        o.start = false;
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = 1;
        harness->start();
    }
    int tracedCount(const std::string& part) const {
        int n = 0;
        // Each matching line adds 1, however often it holds the text.
        for (const std::string& line : harness->trace.texts()) n += line.find(part) != std::string::npos;
        return n;
    }
    std::unique_ptr<testing::EngineHarness> harness;
};

TEST_F(ScriptCameraTest, ScreenCoordinatesAreGamePixels) {
    // Camera positions are stored scaled: at scale 2, 200 reads as 100 and 60 as 30. The centre
    // then adds half of the 640 by 480 screen, 320 and 240.
    Engine::SCALE = 2;
    Engine::cameraX = 200;
    Engine::cameraY = 60;
    EXPECT_EQ(Script::getScreenX(), 100);
    EXPECT_EQ(Script::getScreenY(), 30);
    EXPECT_EQ(Script::getScreenXCenter(), 100 + 320);
    EXPECT_EQ(Script::getScreenYCenter(), 30 + 240);
    EXPECT_EQ(Script::getScreenWidth(), 640);
    EXPECT_EQ(Script::getScreenHeight(), 480);
    EXPECT_EQ(Script::getStageWidth(), 640);
    EXPECT_EQ(Script::getStageHeight(), 480);
    EXPECT_EQ(Script::getCamera(), harness->engine().camera.get());
    // Ten pixels make one physical unit, and the two conversions are inverses.
    EXPECT_EQ(Script::toPhysicalUnits(25), 2.5);
    EXPECT_EQ(Script::toPixelUnits(2.5), 25);
}

// Shows the defaults first, then that NaN in either argument starts nothing, while a huge duration
// is cut down, not refused.
TEST_F(ScriptCameraTest, ShakeDefaultsAndRefusedDurations) {
    Engine& e = harness->engine();
    Script::startShakingScreen();
    EXPECT_TRUE(e.isShaking);
    EXPECT_EQ(e.shakeTimer, 500);
    EXPECT_DOUBLE_EQ(e.shakeIntensity, 0.05);
    Script::stopShakingScreen();
    EXPECT_FALSE(e.isShaking);

    Script::startShakingScreen(0.1, NaN);
    Script::startShakingScreen(NaN, 1);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(tracedCount("startShakingScreen refused"), 2);
    Script::startShakingScreen(0.1, 1e300);  // clamped: the longest shake an Int of ms holds
    // The division drops the part second: 2147483647 / 1000 is 2147483, and times 1000 that gives
    // 2147483000 ms, which still fits an int.
    EXPECT_EQ(e.shakeTimer, std::numeric_limits<int>::max() / 1000 * 1000);
}

TEST_F(ScriptCameraTest, GravityMarginsAndDebugDrawingWithoutAWorld) {
    Engine& e = harness->engine();
    ASSERT_FALSE(e.world);
    Script::setGravity(0, 98);
    // Held as a reference on purpose: a script may keep it, so its address must stay the same
    // between calls.
    const b2Vec2& g = Script::getGravity();
    EXPECT_EQ(&g, &Script::getGravity()) << "the same vector every time";
    EXPECT_FLOAT_EQ(g.y, 98);
    Script::setGravity(NaN, 1);
    // The y given was a valid 1, yet 98 remains: one bad component refuses both.
    EXPECT_EQ(e.gravityY, 98);
    EXPECT_EQ(tracedCount("setGravity refused: x is NaN"), 1);

    Script::setOffscreenTolerance(10, 20, 30, 40);
    // The arguments go top, left, bottom, right, so four different numbers reveal a swapped pair.
    EXPECT_EQ(Engine::paddingTop, 10);
    EXPECT_EQ(Engine::paddingLeft, 20);
    EXPECT_EQ(Engine::paddingBottom, 30);
    EXPECT_EQ(Engine::paddingRight, 40);
    Script::setOffscreenTolerance(1, NaN, 1, 1);
    EXPECT_EQ(Engine::paddingTop, 10) << "refused as a whole";
    Script::setOffscreenTolerance(1e10, 0, 0, 0);
    // 1e10 is finite but too big for an int, so it is clamped to the largest one, whereas NaN is
    // refused.
    EXPECT_EQ(Engine::paddingTop, std::numeric_limits<int>::max());

    Script::enableDebugDrawing();
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    Script::disableDebugDrawing();
    EXPECT_FALSE(Engine::DEBUG_DRAW);
}

}  // namespace
}  // namespace velmora
