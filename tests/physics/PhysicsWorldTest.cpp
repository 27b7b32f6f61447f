/*
 * Checks how the physics world switches, pauses, steps and destroys Box2D bodies on behalf of
 * actors, and how it holds up against extreme numbers from scripts. A typical test makes an actor
 * type, builds actors from it, changes them or the screen bounds, and then steps the world before
 * reading the Box2D body behind the actor. The step matters because bodies are switched on or off
 * by the bounds during it, not when the bounds are set. Actor places and bounds are given in
 * pixels, while positions read from a body are in physics units of ten pixels.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "physics/PhysicsFixture.h"

namespace velmora::testing {
namespace {

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, WorldIsMadePerSceneWithTheEnginesSettings) {
    EXPECT_EQ(PhysicsWorld::current(), engine.world.get());
    // A reference to the live world, so the later checks see the flags as the engine calls leave
    // them.
    const b2World& w = world().world();
    EXPECT_FALSE(w.GetAllowSleeping());
    EXPECT_TRUE(w.GetWarmStarting());
    EXPECT_FALSE(w.GetContinuousPhysics());
    // The bounds are kept in physics units: 640 x 480 pixels at ten pixels per unit give 64 x 48.
    EXPECT_FLOAT_EQ(world().getScreenBounds().upperBound.x, 64);
    EXPECT_FLOAT_EQ(world().getScreenBounds().upperBound.y, 48);
    engine.enableGlobalSleeping();
    EXPECT_TRUE(w.GetAllowSleeping());
    engine.disableGlobalSleeping();
    EXPECT_FALSE(w.GetAllowSleeping());
    // The arguments run top, left, bottom, right; four different values would expose a swapped
    // pair.
    engine.setOffscreenTolerance(10, 20, 30, 40);
    EXPECT_EQ(Engine::paddingTop, 10);
    EXPECT_EQ(Engine::paddingLeft, 20);
    EXPECT_EQ(Engine::paddingBottom, 30);
    EXPECT_EQ(Engine::paddingRight, 40);
    // The paddings are static members of Engine and outlive this test, so they go back to 0 before
    // another test reads them.
    Engine::paddingTop = Engine::paddingLeft = Engine::paddingBottom = Engine::paddingRight = 0;

    // A bullet actor turns continuous collision on for the world.
    BodyDef bullet;
    bullet.type = b2_dynamicBody;
    bullet.bullet = true;
    // The list owns the type through a pointer, so the reference passed to actor() stays valid
    // even if the list grows. Continuous physics was off above, which leaves the making of this
    // bullet actor as what turns it on.
    types.push_back(std::make_unique<ActorType>(30, -1, "Bullet", 3, SPRITE_ID, ActorType::BehaviorValues{}, bullet,
                                                PhysicsMode::NORMAL_PHYSICS, true, true, false));
    actor(*types.back(), 10, 10);
    EXPECT_TRUE(w.GetContinuousPhysics());
}

TEST_F(PhysicsWorldTest, BodyLeftOfTheBoundsIsSwitchedOffAndWakesWhenTheyReachIt) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, -600, 100, "wide");  // static, left of the bounds
    Actor& a = actor(crate, -300, 69);                // resting on it
    Actor& b = actor(crate, -550, 69);
    // Bounds wide enough to hold all three bodies keep them active, so that the contacts can form
    // before the bounds shrink.
    boundsAround(-1000, -1000, 1000, 1000);
    step();
    // Asserted rather than expected: the zero counts checked later would prove nothing if the
    // contacts had never begun.
    ASSERT_EQ(a.contactCount, 1);
    ASSERT_EQ(floor.contactCount, 2);

    boundsAround(0, 0, 640, 480);
    step();
    EXPECT_FALSE(a.body->IsEnabled());
    EXPECT_FALSE(b.body->IsEnabled());
    EXPECT_EQ(a.contactCount, 0);  // contacts ended with the deactivation
    EXPECT_EQ(floor.contactCount, 0);
    EXPECT_TRUE(floor.body->IsEnabled());  // static bodies are never switched
    EXPECT_FALSE(a.isOnScreen());
    const float y = a.body->GetPosition().y;
    step(5);
    EXPECT_FLOAT_EQ(a.body->GetPosition().y, y);  // switched off bodies do not move

    // The bounds come to touch a's box (its right edge is at -268 px).
    boundsAround(-269, 0, 371, 480);
    step();
    EXPECT_TRUE(a.body->IsEnabled());
    // Being enabled is not enough, since Box2D does not move a sleeping body until something wakes
    // it.
    EXPECT_TRUE(a.body->IsAwake());
    // The crates are 32 pixels wide, so b spans -550 to -518 and still lies left of the new edge
    // at -269, while a reaches one pixel past it.
    EXPECT_FALSE(b.body->IsEnabled());
}

TEST_F(PhysicsWorldTest, AlwaysActiveBodiesMoveAnywhere) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, -500, 0);
    // Set before the first step, which would otherwise switch the body off at x -500.
    a.makeAlwaysSimulate();
    const float y = a.body->GetPosition().y;
    step(5);
    EXPECT_TRUE(a.body->IsEnabled());
    EXPECT_GT(a.body->GetPosition().y, y);
    a.makeSometimesSimulate();
    step();
    EXPECT_FALSE(a.body->IsEnabled());

    // On the screen-fixed layer a body is always active; back on its layer
    // the bounds switch it off again.
    TestLayer hud{1, "Main", 0};
    registry->setHUDLayer(&hud);
    Actor& b = actor(crate, 100, 100);
    b.anchorToScreen();
    // Far outside the bounds, so only the anchoring can keep the body enabled in the next step.
    b.setXY(-500, 100);
    step();
    EXPECT_TRUE(b.body->IsEnabled());
    b.unanchorFromScreen();
    step();
    EXPECT_FALSE(b.body->IsEnabled());
    // The layer is a local variable; the registry must let go of its address before the test
    // returns.
    registry->setHUDLayer(nullptr);
}

TEST_F(PhysicsWorldTest, GravityFreeBodyKeepsItsVerticalSpeed) {
    ActorType& crate = type(10, 3);
    Actor& free = actor(crate, 100, 100);
    Actor& falling = actor(crate, 300, 100);
    free.setIgnoreGravity(true);
    EXPECT_TRUE(free.ignoresGravity());
    // Both bodies start at the same speed and stand apart, so gravity alone can make their speeds
    // differ. Positive y points down.
    free.setYVelocity(3);
    falling.setYVelocity(3);
    step(10);
    EXPECT_FLOAT_EQ(static_cast<float>(free.getYVelocity()), 3.0f);
    EXPECT_GT(falling.getYVelocity(), 3.5);
    free.setIgnoreGravity(false);
    step(10);
    EXPECT_GT(free.getYVelocity(), 3.5);
}

TEST_F(PhysicsWorldTest, PausedBodyStaysAndMovesOnWhenUnpaused) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 0);
    a.setXVelocity(2);
    step();
    a.pause();
    // A copy, because GetPosition returns a reference to the position that later steps change.
    const b2Vec2 p = a.body->GetPosition();
    step(10);
    EXPECT_FLOAT_EQ(a.body->GetPosition().x, p.x);
    EXPECT_FLOAT_EQ(a.body->GetPosition().y, p.y);
    // Paused, it is not switched off outside the bounds either.
    boundsAround(2000, 2000, 2640, 2480);
    step();
    EXPECT_TRUE(a.body->IsEnabled());
    // The bounds return before the actor is unpaused; otherwise the following steps would switch
    // the body off and it would not move.
    boundsAround(0, 0, 640, 480);
    a.unpause();
    EXPECT_FLOAT_EQ(static_cast<float>(a.getXVelocity()), 2.0f);  // its motion comes back
    step(2);
    EXPECT_GT(a.body->GetPosition().x, p.x);
    EXPECT_GT(a.body->GetPosition().y, p.y);
}

TEST_F(PhysicsWorldTest, APausedBodyIsPushedAlongByABodyMovingIntoIt) {
    // Without gravity, the pusher is the only thing that can move the paused bodies.
    world().world().SetGravity(b2Vec2(0, 0));
    boundsAround(0, 0, 2000, 2000);
    ActorType& crate = type(10, 3);
    Actor& pusher = actor(crate, 100, 100);
    Actor& paused = actor(crate, 140, 100);
    // The control: paused in the same way, but out of the pusher's reach for the whole run.
    Actor& lying = actor(crate, 400, 100);
    paused.pause();
    lying.pause();
    step();
    const float start = paused.body->GetPosition().x, lyingAt = lying.body->GetPosition().x;
    pusher.setXVelocity(20);  // 20 units (200 px) per second
    step(100);
    // It joins the pusher's island at every step and is carried along.
    EXPECT_GT(paused.body->GetPosition().x - start, 5.0f);
    // The pusher keeps more than a quarter of its speed of 20, so the paused body does not act as
    // a fixed wall.
    EXPECT_GT(pusher.getXVelocity(), 5);
    EXPECT_TRUE(paused.paused);
    // Untouched, a paused body stays where it is.
    EXPECT_FLOAT_EQ(lying.body->GetPosition().x, lyingAt);
}

TEST_F(PhysicsWorldTest, EachBodyIsDestroyedOnceWhicheverGoesFirst) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, 0, 100, "wide");
    Actor& a = actor(crate, 50, 69);
    Actor& b = actor(crate, 150, 69);
    step();
    ASSERT_EQ(floor.contactCount, 2);

    // An actor going first takes its body and its contacts out of the world.
    registry->removeActor(&b);
    EXPECT_EQ(floor.contactCount, 1);
    // Three bodies were made; the floor and a remain.
    EXPECT_EQ(world().world().GetBodyCount(), 2);

    // The world going first leaves the owners without body or contacts;
    // their own destruction later touches no body.
    engine.world.reset();
    EXPECT_EQ(a.body, nullptr);
    EXPECT_EQ(floor.body, nullptr);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_TRUE(a.contacts.empty());
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
    // The actors are torn down with no world left, so a body or contact pointer still held by one
    // of them would point to freed memory here.
    registry->clearScene();
    registry->bookkeeping();
}

TEST_F(PhysicsWorldTest, NonFiniteValuesFromScriptsNeverReachTheBody) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    a.setX(nan);
    a.setXY(inf, 0);
    a.setXVelocity(nan);
    a.applyImpulse(1, 0, inf);
    a.push(nan, 1, 1);
    a.setAngle(inf);
    a.setAngularVelocity(nan);
    a.setMass(nan);
    a.setFriction(nan);
    // Finite as numbers of the scripts, infinite as the body's floats.
    a.setXY(1e300, 0);
    // The largest float is about 3.4e38, so 1e39 is a valid double that no finite float can hold.
    a.setYVelocity(1e39);
    a.applyImpulse(0, 1, 1e300);
    a.setAngle(-1e300);
    // Negative damping would divide by zero inside the solver; negative
    // friction would take a square root of a negative number.
    a.setLinearDamping(-100);
    // Box2D scales speed by 1 / (1 + h * d). With a step h of 0.01 seconds and a damping d of
    // -100, the divisor is 1 - 1 = 0.
    a.setAngularDamping(-100);
    a.setFriction(-1);
    a.setXVelocity(3);
    a.setAngularVelocity(2);
    EXPECT_GE(a.getLinearDamping(), 0);
    EXPECT_GE(a.getAngularDamping(), 0);
    EXPECT_GE(a.getFriction(), 0);
    // A damaged type: its mass data is not taken.
    ActorType& damaged = type(11, 3);
    // The type is damaged before the actor is made, since the body takes its mass data from the
    // type's definition.
    damaged.bodyDef.mass = std::numeric_limits<float>::quiet_NaN();
    damaged.bodyDef.aMass = std::numeric_limits<float>::infinity();
    Actor& b = actor(damaged, 300, 100);
    // A bad number kept as a force, mass or damping spreads to position and speed only when the
    // solver runs, so the checks follow a few steps.
    step(3);
    EXPECT_TRUE(a.body->GetPosition().IsValid());
    EXPECT_TRUE(a.body->GetLinearVelocity().IsValid());
    EXPECT_TRUE(std::isfinite(a.body->GetAngle()));
    EXPECT_TRUE(b.body->GetPosition().IsValid());
    EXPECT_TRUE(std::isfinite(b.body->GetMass()));
}

TEST_F(PhysicsWorldTest, RandomScriptCallsNeverAbortOrCorruptTheWorld) {
    // Box2D is built with its assertions on: whatever numbers scripts pass,
    // in whatever order, no call may reach one, and no body may go NaN.
    ActorType& crate = type(10, 3);
    ActorType& wall = type(11, 3, b2_staticBody);
    ActorType& lift = type(12, 3, b2_kinematicBody);
    Actor& floor = actor(wall, 0, 400, "wide");
    const b2Vec2 floorAt = floor.body->GetPosition();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values sit at the edges of float arithmetic: the square of 1e20 overflows a float, the
    // square of 1e-30 underflows to 0, and 1e39 and 1e300 are finite only as doubles.
    const std::vector<double> values = {0, -0.0, 1e-30, -1e-7, 0.001, -1, 0.5, 3, -45, 90, 1e4, -1e6, 1e20,
                                        -1e38, 1e39, 1e300, nan, inf, -inf};
    const std::vector<int> ints = {0, 16, -3, 1000, -1000000, 2147483647, -2147483647};
    const std::vector<std::string> animations = {"idle", "pair", "wide", "sensor", "ball"};
    for (unsigned seed = 100; seed < 108; ++seed) {
        // Five new actors join for every seed. Nothing removes those of earlier seeds, so they
        // stay in the world and can still collide with the new ones.
        std::vector<Actor*> actors = {&actor(crate, 100, 100), &actor(crate, 140, 100, "pair"),
                                      &actor(crate, 180, 100, "ball"), &actor(lift, 220, 100),
                                      &actor(crate, 260, 100, "sensor")};
        // A fixed seed makes a failure repeatable with the same build. C++ leaves the order of
        // evaluating call arguments open, so another compiler may draw the numbers in a different
        // order.
        std::mt19937 rng(seed);
        auto pick = [&] { return values[rng() % values.size()]; };
        // Clamping comes before the cast because a double beyond the float range has no defined
        // conversion: 1e300 becomes 1e38 first.
        auto pickFloat = [&] { return static_cast<float>(std::clamp(pick(), -1e38, 1e38)); };
        auto pickInt = [&] { return ints[rng() % ints.size()]; };
        for (int round = 0; round < 3000; ++round) {
            Actor& a = *actors[rng() % actors.size()];
            // Cases 0 to 28 are script calls and only 29 reaches the default, so about 100 of the
            // 3000 rounds step there.
            switch (rng() % 30) {
                case 0: a.setX(pick()); break;
                case 1: a.setXY(pick(), pick(), rng() % 2); break;
                case 2: a.setXVelocity(pick()); break;
                case 3: a.setVelocity(pick(), pick()); break;
                case 4: a.accelerate(pick(), pick()); break;
                case 5: a.applyImpulse(pick(), pick(), pick()); break;
                case 6: a.push(pick(), pick(), pick()); break;
                case 7: a.applyTorque(pick()); break;
                case 8: a.setAngle(pick(), rng() % 2); break;
                case 9: a.rotate(pick()); break;
                case 10: a.setAngularVelocity(pick()); break;
                case 11: a.setMass(pick()); break;
                case 12: a.setAngularMass(pick()); break;
                case 13: a.setLinearDamping(pick()); break;
                case 14: a.setAngularDamping(pick()); break;
                case 15: a.setFriction(pick()); break;
                case 16: a.setBounciness(pick()); break;
                case 17: a.scaleBody(pick(), pick()); break;
                case 18: a.addCircularShape(pick(), pick(), pick()); break;
                case 19: a.addRectangularShape(pick(), pick(), pick(), pick()); break;
                case 20:
                    // Corners come from a short list and several large values clamp to the same
                    // number, so points often coincide or line up and enclose no area.
                    a.addPolygonalShape({{pickFloat(), pickFloat()}, {pickFloat(), pickFloat()},
                                         {pickFloat(), pickFloat()}, {pickFloat(), pickFloat()}});
                    break;
                case 21: a.switchAnimation(animations[rng() % animations.size()]); break;
                case 22: rng() % 2 ? a.enableRotation() : a.disableRotation(); break;
                case 23: rng() % 2 ? a.makeAlwaysSimulate() : a.makeSometimesSimulate(); break;
                case 24: a.setIgnoreGravity(rng() % 2); break;
                case 25: a.setOriginPoint(pickInt(), pickInt()); break;
                case 26:
                    // The scales are written straight into the fields, past any setter, so
                    // updateBodyScale itself has to cope with NaN, infinity and 0.
                    a.realScaleX = pick();
                    a.realScaleY = pick();
                    a.updateBodyScale();
                    break;
                case 27: a.changeAngularVelocity(pick()); break;
                case 28: a.setY(pick(), true); break;
                default: step(); break;
            }
            // Adds 300 steps per seed at regular intervals, so that few calls pile up before the
            // solver meets their result.
            if (round % 10 == 0) world().step();
        }
        // Lets the effect of the last calls reach the solver before the bodies are read.
        step(5);
        for (Actor* a : actors) {
            // Ends the test on a null body, which the lines below would dereference.
            ASSERT_NE(a->body, nullptr);
            EXPECT_TRUE(a->body->GetPosition().IsValid()) << seed << " " << a->toString();
            EXPECT_TRUE(a->body->GetLinearVelocity().IsValid()) << seed << " " << a->toString();
            EXPECT_TRUE(std::isfinite(a->body->GetAngle())) << seed << " " << a->toString();
            EXPECT_TRUE(std::isfinite(a->body->GetAngularVelocity())) << seed << " " << a->toString();
        }
    }
    // Whatever the others did, nothing moved the static floor.
    EXPECT_EQ(floor.body->GetPosition(), floorAt);
}

}  // namespace
}  // namespace velmora::testing
