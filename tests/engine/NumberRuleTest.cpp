// The engine's entries beside the script API refuse a number they cannot
// place, size, turn or move by with a trace and change nothing, in both
// physics modes: spawns on a pool hit and on a miss alike, regions of any
// size, and the speeds and angles of actors with and without a body.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "physics/Region.h"
#include "support/NumberScene.h"

namespace velmora::testing {
namespace {

class NumberRuleTest : public NumberScene {};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberRuleTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

// A spawn at a place that is no number is refused before the pool is
// searched: nothing is created or revived, with a trace, on a hit as on a
// miss (a miss used to put the actor at -2147483648 through an Int cast).
TEST_P(NumberRuleTest, SpawnsAtAPlaceThatIsNoNumberAreRefusedOnAPoolHitAndMiss) {
    ActorRegistry& actors = *engine().actors;
    for (bool hit : {false, true}) {
        for (auto [x, y] : {std::pair{NOT_A_NUMBER, 10.0}, {10.0, INFINITE}, {-INFINITE, 10.0}}) {
            const std::string row = std::string(hit ? "hit " : "miss ") + std::to_string(x) + ", " + std::to_string(y);
            Actor* waiting = nullptr;
            if (hit) {
                waiting = spawn(40, 40);
                actors.recycleActor(waiting);
            }
            const std::size_t live = actors.liveCount();
            harness->trace.clear();
            EXPECT_EQ(actors.getRecycledActorOfTypeOnLayer(crate, x, y, topLayerID()), nullptr) << row;
            EXPECT_EQ(actors.liveCount(), live) << row;
            if (waiting) {
                EXPECT_TRUE(waiting->recycled) << row << ": the pool keeps it";
            }
            EXPECT_EQ(traced("refused"), 1) << row;
            if (!hit) {
                harness->trace.clear();
                EXPECT_EQ(actors.createActorOfType(crate, x, y, topLayerID()), nullptr) << row;
                EXPECT_EQ(actors.liveCount(), live) << row;
                EXPECT_EQ(traced("createActorOfType refused"), 1) << row;
                harness->trace.clear();
                actors.createActorInNextScene(crate, x, y, topLayerID());
                engine().createActorInNextScene(crate, x, y, 0);
                EXPECT_EQ(traced("createActorInNextScene refused"), 2) << row;
            }
        }
    }
    // Nothing was queued for the next scene either.
    engine().switchScene(1);
    harness->frame(16);
    harness->frame(16);
    EXPECT_EQ(engine().actors->liveCount(), 0u);
}

// A place beyond the Int range is a place: a miss lands where a hit lands.
// An actor with a body cannot stand beyond the physics range: there both
// refuse, with a trace (a hit used to leave the revived actor where the pool
// had put it).
TEST_P(NumberRuleTest, SpawnsBeyondTheIntRangeLandAlikeOnAPoolHitAndMiss) {
    ActorRegistry& actors = *engine().actors;
    Actor* pooled = spawn(40, 40);
    ASSERT_TRUE(pooled);
    for (auto [x, y] : {std::pair{3e9, 20.0}, {20.0, -3e9}, {-1e12, 1e12}, {2147483647.0, -2147483648.0}}) {
        const std::string row = std::to_string(x) + ", " + std::to_string(y);
        const bool refused = normalPhysics() && (std::fabs(x) > 1e7 || std::fabs(y) > 1e7);
        actors.recycleActor(pooled);
        harness->trace.clear();
        Actor* hit = actors.getRecycledActorOfTypeOnLayer(crate, x, y, topLayerID());
        const int hitTraces = static_cast<int>(harness->trace.lines.size());
        harness->trace.clear();
        Actor* missed = actors.createActorOfType(crate, x, y, topLayerID());
        const int missTraces = static_cast<int>(harness->trace.lines.size());
        EXPECT_EQ(hitTraces, missTraces) << row;
        if (refused) {
            EXPECT_EQ(hit, nullptr) << row;
            EXPECT_EQ(missed, nullptr) << row;
            EXPECT_EQ(hitTraces, 1) << row;
            EXPECT_TRUE(pooled->recycled) << row;
            actors.getRecycledActorOfTypeOnLayer(crate, 40, 40, topLayerID());
            continue;
        }
        ASSERT_EQ(hit, pooled) << row;
        ASSERT_TRUE(missed) << row;
        EXPECT_EQ(hitTraces, 0) << row;
        EXPECT_EQ(hit->getX(false), missed->getX(false)) << row;
        EXPECT_EQ(hit->getY(false), missed->getY(false)) << row;
        EXPECT_EQ(nonNumberIn(*hit), "") << row;
        EXPECT_EQ(nonNumberIn(*missed), "") << row;
        EXPECT_EQ(missed->getX(false), x) << row;
        EXPECT_EQ(missed->getY(false), y) << row;
        actors.removeActor(missed);
    }
}

// A region of a size that is no number is refused whole, in either mode
// (without physics it got a width of -2147483648, untraced).
TEST_P(NumberRuleTest, RegionsOfASizeOrPlaceThatIsNoNumberAreRefused) {
    struct Row {
        const char* name;
        std::function<Region*()> create;
    };
    const Row rows[] = {
        {"box of NaN width", [&] { return engine().createBoxRegion(100, 50, NOT_A_NUMBER, 20); }},
        {"box of infinite height", [&] { return engine().createBoxRegion(100, 50, 20, INFINITE); }},
        {"box at NaN", [&] { return engine().createBoxRegion(NOT_A_NUMBER, 50, 20, 20); }},
        {"box at -inf", [&] { return engine().createBoxRegion(100, -INFINITE, 20, 20); }},
        {"circle of NaN radius", [&] { return engine().createCircularRegion(100, 50, NOT_A_NUMBER); }},
        {"circle of infinite radius", [&] { return engine().createCircularRegion(100, 50, INFINITE); }},
        {"circle at +inf", [&] { return engine().createCircularRegion(INFINITE, 50, 10); }},
    };
    for (const Row& r : rows) {
        const std::size_t regions = engine().getAllRegions().size();
        harness->trace.clear();
        EXPECT_EQ(r.create(), nullptr) << r.name;
        EXPECT_EQ(engine().getAllRegions().size(), regions) << r.name;
        EXPECT_EQ(traced("Region refused"), 1) << r.name;
    }
    // One size rule in both modes: beyond the physics range a box is refused
    // without physics too (it was held at the Int range's top, untraced).
    harness->trace.clear();
    EXPECT_EQ(engine().createBoxRegion(0, 0, 3e9, 20), nullptr);
    EXPECT_EQ(traced("createBoxRegion refused"), 1);
}

// With a body, a spawn is refused where its body would sit, not where its
// top-left corner is: a crate 32 pixels wide with its origin in the middle
// sits 16 pixels further. Its corner 10 pixels inside the range was made,
// its body refused the place and stayed where it was built.
TEST_P(NumberRuleTest, SpawnsAreRefusedWhereTheirBodyWouldSit) {
    ActorRegistry& actors = *engine().actors;
    Actor* pooled = spawn(40, 40);
    ASSERT_TRUE(pooled);
    struct Row {
        double x, y;
        bool bodyBeyond;  // the body's centre beyond 1e7 pixels
    };
    const Row rows[] = {{1e7 - 10, 50, true},  {50, -1e7 - 5, false}, {50, 1e7 - 16, false},
                        {-1e7 - 17, 50, true}, {1e7 - 17, 50, false}, {50, -1e7 + 15, false}};
    for (const Row& r : rows) {
        const std::string row = std::to_string(r.x) + ", " + std::to_string(r.y);
        const bool refused = normalPhysics() && r.bodyBeyond;
        for (bool hit : {false, true}) {
            if (hit) actors.recycleActor(pooled);
            const std::size_t live = actors.liveCount();
            harness->trace.clear();
            Actor* a = hit ? actors.getRecycledActorOfTypeOnLayer(crate, r.x, r.y, topLayerID())
                           : actors.createActorOfType(crate, r.x, r.y, topLayerID());
            if (refused) {
                EXPECT_EQ(a, nullptr) << row << (hit ? " hit" : " miss");
                EXPECT_EQ(actors.liveCount(), live) << row;
                EXPECT_EQ(traced("refused"), 1) << row;
                if (hit) {
                    EXPECT_TRUE(pooled->recycled) << row;
                    actors.getRecycledActorOfTypeOnLayer(crate, 40, 40, topLayerID());
                }
                continue;
            }
            ASSERT_TRUE(a) << row;
            EXPECT_EQ(traced("refused"), 0) << row;
            // A body holds its place as a float of physics units: near
            // 1e7 pixels, to within a pixel.
            const double within = normalPhysics() ? 1.0 : 0.0;
            EXPECT_NEAR(a->getX(false), r.x, within) << row << (hit ? " hit" : " miss");
            EXPECT_NEAR(a->getY(false), r.y, within) << row << (hit ? " hit" : " miss");
            if (!hit) actors.removeActor(a);
        }
    }
}

// Speeds, turns and angles: a value that is no number, or a change that
// leaves one, is refused whole with a trace, with a body or without one
// (without one, the finite part of an impulse was applied at full strength,
// and angles and turning speeds were kept as they came).
TEST_P(NumberRuleTest, SpeedsAndAnglesThatAreNoNumberAreRefusedWholeWithOrWithoutABody) {
    struct Row {
        const char* name;
        std::function<void(Actor&)> call;
    };
    const Row rows[] = {
        {"applyImpulse(NaN, 1, 10)", [](Actor& a) { a.applyImpulse(NOT_A_NUMBER, 1, 10); }},
        {"applyImpulse(1, NaN, 10)", [](Actor& a) { a.applyImpulse(1, NOT_A_NUMBER, 10); }},
        {"applyImpulse(1, 1, inf)", [](Actor& a) { a.applyImpulse(1, 1, INFINITE); }},
        {"applyImpulse(inf, 1, 10)", [](Actor& a) { a.applyImpulse(INFINITE, 1, 10); }},
        {"push(NaN, 1, 1000)", [](Actor& a) { a.push(NOT_A_NUMBER, 1, 1000); }},
        {"push(1, -inf, 1000)", [](Actor& a) { a.push(1, -INFINITE, 1000); }},
        {"applyImpulseInDirection(NaN, 10)", [](Actor& a) { a.applyImpulseInDirection(NOT_A_NUMBER, 10); }},
        {"setVelocity(NaN, 10)", [](Actor& a) { a.setVelocity(NOT_A_NUMBER, 10); }},
        {"accelerate(inf, 10)", [](Actor& a) { a.accelerate(INFINITE, 10); }},
        {"setAngle(NaN)", [](Actor& a) { a.setAngle(NOT_A_NUMBER, false); }},
        {"setAngle(inf radians)", [](Actor& a) { a.setAngle(INFINITE, true); }},
        {"rotate(-inf)", [](Actor& a) { a.rotate(-INFINITE, false); }},
        {"rotate(NaN radians)", [](Actor& a) { a.rotate(NOT_A_NUMBER, true); }},
        {"setAngularVelocity(NaN)", [](Actor& a) { a.setAngularVelocity(NOT_A_NUMBER); }},
        {"changeAngularVelocity(inf)", [](Actor& a) { a.changeAngularVelocity(INFINITE); }},
        {"applyTorque(NaN)", [](Actor& a) { a.applyTorque(NOT_A_NUMBER); }},
        {"spinTo(NaN)", [](Actor& a) { a.spinTo(NOT_A_NUMBER, 0.5); }},
        {"growTo(inf, 1)", [](Actor& a) { a.growTo(INFINITE, 1, 0.5); }},
        {"fadeTo(NaN)", [](Actor& a) { a.fadeTo(NOT_A_NUMBER, 0.5); }},
    };
    for (const Row& r : rows) {
        Actor* a = spawn(100, 100);
        ASSERT_TRUE(a);
        a->fixedRotation = false;
        a->setXVelocity(1);
        a->setYVelocity(2);
        a->setAngle(30, false);
        const double vx = a->getXVelocity(), vy = a->getYVelocity(), angle = a->getAngle(),
                     turning = a->getAngularVelocity();
        harness->trace.clear();
        r.call(*a);
        EXPECT_EQ(a->getXVelocity(), vx) << r.name;
        EXPECT_EQ(a->getYVelocity(), vy) << r.name;
        EXPECT_EQ(a->getAngle(), angle) << r.name;
        EXPECT_EQ(a->getAngularVelocity(), turning) << r.name;
        EXPECT_FALSE(a->tweenProps.angle.active || a->tweenProps.realScaleXY.active || a->tweenProps.alpha.active)
            << r.name;
        EXPECT_GE(traced("refused"), 1) << r.name;
        harness->frame(16);
        EXPECT_EQ(nonNumberIn(*a), "") << r.name;
        engine().recycleActor(a);
    }
}

}  // namespace
}  // namespace velmora::testing
