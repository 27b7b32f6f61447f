#pragma once
// A running headless scene in either physics mode (the test's parameter,
// Config::physicsMode) with an actor type whose sprite carries a box
// fixture: the cast of the tests that hand the engine numbers it cannot
// place, size, time, turn or move by. Values that are no number, and what a
// test reads back to check that none was kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/ActorType.h"
#include "support/DataInMemory.h"
#include "support/EngineHarness.h"
#include "support/PhysicsSprite.h"

namespace velmora::testing {

inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
inline constexpr double INFINITE = std::numeric_limits<double>::infinity();

// The numbers every entry is tried with, in turn.
struct BadNumber {
    const char* name;
    double value;
};
inline constexpr BadNumber BAD_NUMBERS[] = {{"NaN", NOT_A_NUMBER}, {"+inf", INFINITE}, {"-inf", -INFINITE},
                                            {"1e300", 1e300},      {"-1e300", -1e300}, {"3e9", 3e9},
                                            {"-0.0", -0.0}};

class NumberScene : public ::testing::TestWithParam<int>, protected PhysicsSprite {
protected:
    static constexpr int SPRITE_ID = 60, CRATE = 61;

    NumberScene() : PhysicsSprite(SPRITE_ID) {}

    void SetUp() override {
        EngineHarness::Options o;
        o.start = false;
        harness = std::make_unique<EngineHarness>(o);
        Config::physicsMode = GetParam();
        addAnimation(0, "idle", 32, 32, {boxFixture(1.6f, 1.6f)});
        crate = &type(CRATE, 3);
        Data::get().resources.set(SPRITE_ID, lent(*sprite));
        Data::get().resources.set(CRATE, lent(*crate));
        harness->start();
    }
    void TearDown() override { harness.reset(); }

    Engine& engine() { return harness->engine(); }
    bool normalPhysics() const { return GetParam() == PhysicsMode::NORMAL_PHYSICS; }
    int traced(const std::string& part) const {
        int n = 0;
        for (const std::string& line : harness->trace.texts()) n += line.find(part) != std::string::npos;
        return n;
    }

    // A new actor of the crate type on the top layer at (x, y).
    Actor* spawn(double x, double y) { return engine().actors->createActorOfType(crate, x, y, topLayerID()); }
    int topLayerID() { return engine().layers.topLayer ? engine().layers.topLayer->ID : -1; }

    std::unique_ptr<EngineHarness> harness;
    ActorType* crate = nullptr;
};

// The first field of an actor's numbers that is not a number, or "".
inline std::string nonNumberIn(const Actor& a) {
    const struct {
        const char* name;
        double v;
    } fields[] = {{"realX", a.realX},
                  {"realY", a.realY},
                  {"colX", a.colX},
                  {"colY", a.colY},
                  {"drawX", a.drawX},
                  {"drawY", a.drawY},
                  {"xSpeed", a.xSpeed},
                  {"ySpeed", a.ySpeed},
                  {"rSpeed", a.rSpeed},
                  {"realAngle", a.realAngle},
                  {"realScaleX", a.realScaleX},
                  {"realScaleY", a.realScaleY},
                  {"cacheWidth", a.cacheWidth},
                  {"cacheHeight", a.cacheHeight},
                  {"getX", a.getX(false)},
                  {"getY", a.getY(false)},
                  {"xVelocity", a.getXVelocity()},
                  {"yVelocity", a.getYVelocity()},
                  {"angle", a.getAngle()},
                  {"angularVelocity", a.getAngularVelocity()},
                  {"alpha", a.alpha()},
                  {"tween x", a.tweenProps.xy.value1},
                  {"tween y", a.tweenProps.xy.value2},
                  {"tween angle", a.tweenProps.angle.value},
                  {"tween alpha", a.tweenProps.alpha.value},
                  {"tween scale x", a.tweenProps.realScaleXY.value1},
                  {"tween scale y", a.tweenProps.realScaleXY.value2}};
    for (const auto& f : fields)
        if (std::isnan(f.v) || std::isinf(f.v)) return f.name;
    return "";
}

}  // namespace velmora::testing
