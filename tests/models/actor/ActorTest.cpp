#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "support/TraceRecorder.h"
#include "behavior/Behavior.h"
#include "behavior/SceneScript.h"
#include "graphics/BitmapAnimation.h"
#include "platform/display/ColorMatrixFilter.h"
#include "utils/motion/TweenFloat.h"

namespace velmora::testing {
namespace {

class ActorTest : public ActorFixture {};

// ---------------------------------------------------------------- lifecycle

TEST_F(ActorTest, DieRunsOwnTypeThenGroupListenersOnceAndDropsThem) {
    Actor& a = card();
    Actor& b = card(300, 100);
    std::vector<std::string> order;
    a.whenKilledListeners.add([&](auto&) { order.push_back("own"); });
    engine.whenTypeGroupDiesListeners.at(cardType.get()).add([&](ActorBase* who, auto&) {
        EXPECT_EQ(who, &a);
        order.push_back("type");
    });
    engine.whenTypeGroupDiesListeners.at(registry->getGroup(5)).add([&](ActorBase*, auto&) { order.push_back("group"); });
    // A behaviour of a put a listener on b: it goes with a's death; b's own stays.
    auto onB = b.whenUpdatedListeners.add([](double, auto&) {});
    auto bOwn = b.whenUpdatedListeners.add([](double, auto&) {});
    a.registerListener([&b, onB] { b.whenUpdatedListeners.remove(onB); });

    TraceRecorder trace;
    a.die();
    EXPECT_EQ(order, (std::vector<std::string>{"own", "type", "group"}));
    EXPECT_FALSE(b.whenUpdatedListeners.contains(onB));
    EXPECT_TRUE(b.whenUpdatedListeners.contains(bOwn));
    EXPECT_FALSE(a.isAlive());

    // Dying already: a second die and a recycle are refused, nothing runs twice.
    a.die();
    registry->recycleActor(&a);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_FALSE(a.recycled);
    EXPECT_TRUE(traced(trace, "die refused"));

    // Removed at the end of the step, out of its group as well.
    const int id = a.ID;
    step();
    EXPECT_EQ(registry->getActor(id), nullptr);
    EXPECT_EQ(std::count(registry->getGroup(5)->list.begin(), registry->getGroup(5)->list.end(), &a), 0);
}

TEST_F(ActorTest, WritingTheShapeReleasesOnlyAMaskItReplaces) {
    Actor& a = card();
    std::shared_ptr<Mask> held = a.shapePtr();
    ASSERT_NE(a.get_shape(), nullptr);
    EXPECT_EQ(a.set_shape(held), held.get());  // the mask already held: nothing changes
    EXPECT_EQ(held->parent, &a);
    auto other = std::make_shared<Mask>();
    EXPECT_EQ(a.set_shape(other), other.get());
    EXPECT_EQ(a.get_shape(), other.get());
    EXPECT_EQ(other->parent, &a);
    EXPECT_EQ(held->parent, nullptr);
}

TEST_F(ActorTest, DestroyTwiceAndMessagesAfterwardsAreRefusedWithNull) {
    Actor& a = card();
    Ref<Actor> ref(a);
    a.setActorValue("hp", Value(3));
    a.destroy();
    EXPECT_TRUE(a.destroyed);
    EXPECT_EQ(a.currAnimation, nullptr);
    EXPECT_EQ(a.numChildren(), 0);
    EXPECT_FALSE(a.hasActorValue("hp"));
    a.destroy();  // returns at once

    TraceRecorder trace;
    EXPECT_TRUE(a.say("Mover", "go").isNull());
    EXPECT_TRUE(a.getValue("Mover", "speed").isNull());
    a.setValue("Mover", "speed", Value(2));
    EXPECT_TRUE(traced(trace, "say refused"));
    EXPECT_TRUE(traced(trace, "getValue refused"));
    EXPECT_TRUE(traced(trace, "setValue refused"));
    a.setActorValue("hp", Value(4));
    EXPECT_FALSE(a.hasActorValue("hp"));
    EXPECT_TRUE(traced(trace, "setActorValue refused"));

    registry->removeActor(&a);
    step();
    EXPECT_EQ(ref.get(), nullptr);  // references to a gone actor read null
}

TEST_F(ActorTest, PauseWithoutTypeIsRefusedAndTraced) {
    ActorArgs args;
    args.engine = &engine;
    args.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    auto bare = Actor::create(args);
    TraceRecorder trace;
    bare->pause();
    EXPECT_FALSE(bare->paused);
    EXPECT_TRUE(traced(trace, "pause refused"));
    EXPECT_EQ(bare->typeID, -1);
    EXPECT_EQ(bare->toString(), "[Actor -1,Unknown]");
}

TEST_F(ActorTest, RecyclingDropsOthersListenersButKeepsOwnCreatedListeners) {
    Actor& a = card();
    Actor& other = card(300, 100);
    int created = 0;
    a.whenCreatedListeners.add([&](auto&) { ++created; });
    // other's behaviour listens to a's updates and to a's mouse.
    auto fromOther = a.whenUpdatedListeners.add([](double, auto&) {});
    other.registerListener([&a, fromOther] { a.whenUpdatedListeners.remove(fromOther); });
    a.mouseOverListeners.add([](int, auto&) {});
    a.positionListenerCount = 2;
    // a's behaviour listens to other's deaths.
    auto fromA = other.whenKilledListeners.add([](auto&) {});
    a.registerListener([&other, fromA] { other.whenKilledListeners.remove(fromA); });

    registry->recycleActor(&a);
    EXPECT_TRUE(a.recycled);
    EXPECT_FALSE(other.whenKilledListeners.contains(fromA));
    EXPECT_TRUE(a.whenUpdatedListeners.empty());
    EXPECT_TRUE(a.mouseOverListeners.empty());
    EXPECT_EQ(a.positionListenerCount, 0);
    EXPECT_EQ(a.whenCreatedListeners.size(), 1u);

    Actor* again = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 10, 20, 2);
    EXPECT_EQ(again, &a);
    EXPECT_EQ(created, 1);  // the kept created listener ran at the revival
}

TEST_F(ActorTest, AddBehaviorAttachesToTheActorsManager) {
    Actor& a = card(0, 0);
    EXPECT_FALSE(a.hasBehavior("Mover"));
    a.addBehavior(std::make_shared<Behavior>(&a, nullptr, 1, "Mover", "", false, false, AttributeMap{}, "actor", false));
    EXPECT_TRUE(a.hasBehavior("Mover"));
    EXPECT_FALSE(a.isBehaviorEnabled("Mover"));
    a.enableBehavior("Mover");
    EXPECT_TRUE(a.isBehaviorEnabled("Mover"));
    a.addBehavior(nullptr);  // nothing to add
    EXPECT_EQ(a.behaviors.behaviors().size(), 1u);
}

TEST_F(ActorTest, PauseHoldsTheActorItsTweensAndItsScriptsTweens) {
    Actor& a = card(0, 0);  // the card type is pausable
    auto mover = std::make_shared<Behavior>(&a, nullptr, 1, "Mover", "", true, false, AttributeMap{}, "actor", false);
    mover->script = std::make_unique<SceneScript>();
    auto speed = std::make_shared<TweenFloat>();
    mover->script->attributeTweens["_Speed"] = speed;
    a.behaviors.add(mover);
    int updates = 0;
    a.whenUpdatedListeners.add([&](double, auto&) { ++updates; });

    a.moveTo(100, 0, 1);
    step();
    const double x = a.getX(false);
    a.pause();
    EXPECT_TRUE(a.isPaused());
    EXPECT_TRUE(speed->paused);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(a.getX(false), x);  // neither stepped nor tweened
    EXPECT_EQ(updates, 1);

    a.unpause();
    EXPECT_FALSE(speed->paused);
    step();
    EXPECT_GT(a.getX(false), x);
    EXPECT_EQ(updates, 2);
}

TEST_F(ActorTest, ActorsTheEnginePassAlwaysStepsAreNotSteppedTwice) {
    Actor& a = card();
    int updates = 0;
    a.whenUpdatedListeners.add([&](double, auto&) { ++updates; });
    a.update(10);
    EXPECT_EQ(updates, 1);
    a.makeAlwaysSimulate();
    a.update(10);  // the engine's pass steps it: update leaves it alone
    EXPECT_EQ(updates, 1);
    a.setX(-500);  // off screen, still simulated
    step();
    EXPECT_EQ(updates, 2);
}

// ---------------------------------------------------------------- mouse

TEST_F(ActorTest, MouseStatesFollowTheTable) {
    Actor& a = card(100, 100);  // box 100..132
    std::vector<int> told;
    a.mouseOverListeners.add([&](int s, auto&) { told.push_back(s); });
    struct Row {
        double x;
        bool down, pressed, released;
        std::vector<int> told;
        int state;
    };
    const Row rows[] = {
        {10, false, false, false, {}, 0},       // outside, nothing
        {110, true, true, false, {1, 3}, 3},    // enter and press in one step
        {110, true, false, false, {4}, 4},      // held
        {110, false, false, true, {5}, 5},      // released while over
        {110, false, false, false, {}, 2},      // staying: silent
        {300, false, false, false, {-1}, -1},   // leaving
        {300, false, false, false, {}, 0},      // one step later: silent
        {110, false, true, true, {1, 3, 5}, 5}, // press and release in one step
    };
    for (const Row& r : rows) {
        mouse = MouseState{r.x, 110, r.down, r.pressed, r.released};
        told.clear();
        step();
        EXPECT_EQ(told, r.told) << "mouse at " << r.x;
        EXPECT_EQ(a.mouseState, r.state) << "mouse at " << r.x;
    }
}

TEST_F(ActorTest, ActorWithoutMouseListenersKeepsStateZero) {
    Actor& a = card(100, 100);
    mouse = MouseState{110, 110, true, true, false};
    step();
    EXPECT_EQ(a.mouseState, 0);
}

TEST_F(ActorTest, MouseListenerRemovingItselfDoesNotMakeTheNextMissTheState) {
    Actor& a = card(100, 100);
    std::vector<int> second;
    a.mouseOverListeners.add([](int, auto& list) { list.remove(list.current()); });
    a.mouseOverListeners.add([&](int s, auto&) { second.push_back(s); });
    mouse = MouseState{110, 110, false, false, false};
    step();
    EXPECT_EQ(second, (std::vector<int>{1}));
}

// ---------------------------------------------------------------- appearance

TEST_F(ActorTest, SwitchingAnimations) {
    Actor& a = card();
    EXPECT_EQ(a.getAnimation(), "idle");
    a.switchAnimation("walk");
    a.currAnimation->update(150);
    EXPECT_EQ(a.getCurrentFrame(), 1);

    a.switchAnimation("walk");  // same name, not forced: nothing
    EXPECT_EQ(a.getCurrentFrame(), 1);
    a.switchAnimation("walk", true);  // forced: reset to frame 0
    EXPECT_EQ(a.getCurrentFrame(), 0);

    BitmapAnimation* shown = a.currAnimation;
    Mask* mask = a.shape();
    a.switchAnimation("no such animation");
    EXPECT_EQ(a.currAnimation, shown);
    EXPECT_EQ(a.shape(), mask);
    EXPECT_EQ(a.cacheWidth, 32);

    a.switchAnimation("big");
    EXPECT_EQ(a.cacheWidth, 64);
    EXPECT_EQ(a.cacheHeight, 48);
    EXPECT_EQ(a.shape(), a.HITBOX.get());  // simple physics: the new compound is both
    EXPECT_EQ(a.numChildren(), 1);         // the old animation left the display
}

TEST_F(ActorTest, FiltersAccumulateUntilCleared) {
    Actor& a = card();
    auto f = std::make_shared<platform::display::ColorMatrixFilter>();
    a.setFilter({f});
    a.setFilter({f});
    EXPECT_EQ(a.currAnimation->filter().size(), 2u);
    a.clearFilters();
    EXPECT_TRUE(a.currAnimation->filter().empty());
}

TEST_F(ActorTest, SmoothMotionChasesTheRealPosition) {
    struct Row {
        double jump, advance;
    };
    for (Row r : {Row{10, 3.3}, Row{5, 3}, Row{2, 2}}) {
        Actor& a = card(0, 0);
        a.enableSmoothMotion();
        a.updateDrawingMatrix(true);  // first call: drawn = real
        const double start = a.drawX;
        a.realX += r.jump;
        a.updateDrawingMatrix(true);
        EXPECT_NEAR(a.drawX - start, r.advance, 1e-9) << "jump " << r.jump;
    }
}

TEST_F(ActorTest, PixelSnappingAndEdgeRounding) {
    Actor& a = card(0, 0);
    a.realX = 10.5 + 16;  // top-left edge at 10.5
    a.realY = -10.5 + 16;
    EXPECT_EQ(a.getX(), 11);
    EXPECT_EQ(a.getY(), -10);
    EXPECT_EQ(a.getX(false), 10.5);

    a.realX = a.realY = 10.5;
    Config::pixelsnap = true;
    a.updateDrawingMatrix(true);
    EXPECT_EQ(a.matrix().tx, 11);
    Config::pixelsnap = false;
    a.updateDrawingMatrix(true);
    EXPECT_EQ(a.matrix().tx, 10.5);
}

TEST_F(ActorTest, ZIndexIsClampedIntoTheContainer) {
    Actor& a = card();
    card();
    card();
    a.setZIndex(1000);
    EXPECT_EQ(a.getZIndex(), 2);
    a.setZIndex(-5);
    EXPECT_EQ(a.getZIndex(), 0);
}

TEST_F(ActorTest, LayerMovesAndHUD) {
    Actor& a = card();
    EXPECT_EQ(a.getLayerID(), 1);
    a.bringForward();
    EXPECT_EQ(a.getLayerID(), 2);
    EXPECT_EQ(a.parent(), front.container.get());
    a.sendToBack();
    EXPECT_EQ(a.getLayerID(), 1);

    TestLayer hud{-1, "__hud__", -1};
    registry->setHUDLayer(&hud);
    a.anchorToScreen();
    EXPECT_TRUE(a.isHUD);
    a.bringToFront();  // a HUD actor stays
    EXPECT_EQ(a.layer, &hud);
    registry->recycleActor(&a);  // back to its former layer before it leaves the layers
    EXPECT_FALSE(a.isHUD);
    EXPECT_EQ(a.layer, nullptr);
    EXPECT_EQ(hud.container->numChildren(), 0);
}

// ---------------------------------------------------------------- motion and tweens

TEST_F(ActorTest, TwoMoveBysInOneStepMoveOnce) {
    Actor& a = card(0, 0);
    a.moveBy(10, 0, 0.5);
    a.moveBy(10, 0, 0.5);
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(a.getX(), 10);
}

TEST_F(ActorTest, MoveToEndsWithTheTopLeftCornerOnTarget) {
    Actor& a = card(50, 70);
    a.moveTo(0, 0, 0.1);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(a.getX(), 0);
    EXPECT_EQ(a.getY(), 0);
    EXPECT_EQ(a.getXCenter(), 16);
}

TEST_F(ActorTest, ZeroDurationTweensApplyAtOnce) {
    Actor& a = card();
    a.growTo(2, 3, 0);
    EXPECT_EQ(a.realScaleX, 2);
    EXPECT_EQ(a.realScaleY, 3);
    a.fadeTo(1.5, 0);
    EXPECT_EQ(a.alpha(), 1);  // clamped by the display object
    a.spinTo(45, 0);
    EXPECT_EQ(a.realAngle, 45);
}

// A zero-length move, grow or turn made after the actor's own update in a
// step (by another actor's listener) marks the drawing for this frame's
// bookkeeping: the actor is not drawn one step late.
TEST_F(ActorTest, AZeroLengthTweenIsDrawnInTheFrameItIsMade) {
    const std::pair<const char*, std::function<void(Actor&)>> rows[] = {
        {"moveTo", [](Actor& a) { a.moveTo(40, 30, 0); }},
        {"growTo", [](Actor& a) { a.growTo(0.5, 2, 0); }},
        {"spinTo", [](Actor& a) { a.spinTo(15, 0); }},
    };
    for (const auto& [name, tween] : rows) {
        SCOPED_TRACE(name);
        Actor& a = card();
        step();
        a.updateMatrix = false;
        tween(a);
        EXPECT_TRUE(a.updateMatrix);
    }
}

TEST_F(ActorTest, SimpleMotionAndForces) {
    Actor& a = card(0, 0);
    a.setXVelocity(50);  // 5 pixels per 10 ms step
    step();
    EXPECT_NEAR(a.getX(false), 5, 1e-9);
    a.setXVelocity(0);

    a.rSpeed = 0;
    a.applyTorque(5);
    EXPECT_EQ(a.rSpeed, -5);
    a.disableRotation();
    a.applyTorque(5);
    EXPECT_EQ(a.rSpeed, -5);

    a.applyImpulse(0, 0, 10);  // no direction: nothing
    EXPECT_EQ(a.xSpeed, 0);
    a.applyImpulse(3, 4, 10);
    EXPECT_NEAR(a.xSpeed, 6, 1e-9);
    EXPECT_NEAR(a.ySpeed, 8, 1e-9);

    a.setAngle(90, false);
    EXPECT_EQ(a.getAngleInDegrees(), 90);
}

// Without a body, an impulse or a push goes along its direction by its
// magnitude whatever the direction's length: the squares of a long one
// overflowed (it became nothing), those of a short one underflowed (it was
// left unnormalised, almost nothing).
TEST_F(ActorTest, ImpulsesAndPushesGoAlongDirectionsOfAnyLength) {
    const struct {
        double x, y;
    } directions[] = {{3, 4}, {3e200, 4e200}, {3e-200, 4e-200}, {1.5e308, 1.2e308}, {-3e160, -4e160}};
    for (const auto& d : directions) {
        const double angle = std::atan2(d.y, d.x);  // the length of some has no number
        for (bool pushed : {false, true}) {
            Actor& a = card(0, 0);
            if (pushed)
                a.push(d.x, d.y, 1000);  // a push is a hundredth of an impulse
            else
                a.applyImpulse(d.x, d.y, 10);
            EXPECT_NEAR(a.xSpeed, 10 * std::cos(angle), 1e-9) << d.x << ", " << d.y << (pushed ? " pushed" : "");
            EXPECT_NEAR(a.ySpeed, 10 * std::sin(angle), 1e-9) << d.x << ", " << d.y << (pushed ? " pushed" : "");
        }
    }
}

// Without a body, a speed that is not a number is refused once, with a trace,
// whichever way it comes: otherwise each step's move was refused and traced.
TEST_F(ActorTest, SpeedsThatAreNotNumbersAreRefusedOnce) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const struct {
        const char* name;
        std::function<void(Actor&)> set;
    } ways[] = {
        {"setXVelocity NaN", [&](Actor& a) { a.setXVelocity(nan); }},
        {"setYVelocity -inf", [&](Actor& a) { a.setYVelocity(-inf); }},
        {"setVelocity inf", [&](Actor& a) { a.setVelocity(30, inf); }},
        {"accelerateX inf", [&](Actor& a) { a.accelerateX(inf); }},
        {"accelerate NaN", [&](Actor& a) { a.accelerate(0, nan); }},
        {"applyImpulse inf", [&](Actor& a) { a.applyImpulse(1, 0, inf); }},
        {"push NaN", [&](Actor& a) { a.push(0, 1, nan); }},
    };
    for (const auto& w : ways) {
        Actor& a = card(0, 0);
        a.setXVelocity(50);
        a.setYVelocity(-20);
        TraceRecorder trace;
        w.set(a);
        EXPECT_EQ(a.xSpeed, 50) << w.name;
        EXPECT_EQ(a.ySpeed, -20) << w.name;
        const double x = a.getX(false), y = a.getY(false);
        for (int i = 0; i < 5; ++i) step();
        EXPECT_NEAR(a.getX(false), x + 25, 1e-9) << w.name;
        EXPECT_NEAR(a.getY(false), y - 10, 1e-9) << w.name;
        EXPECT_GE(trace.lines.size(), 1u) << w.name;
        EXPECT_LE(trace.lines.size(), 2u) << w.name << ": a trace a step";
        for (const auto& line : trace.lines) EXPECT_NE(line.text.find("refused"), std::string::npos) << line.text;
    }
}

TEST_F(ActorTest, PositionListenersHearEveryCheckAndTheEdges) {
    Actor& a = card(100, 100);
    std::vector<std::vector<bool>> heard;
    a.positionListeners.add([&](bool es, bool xs, bool en, bool xn, auto&) { heard.push_back({es, xs, en, xn}); });
    a.positionListenerCount = 1;
    step();
    step();
    a.alwaysSimulate = true;
    a.setX(-100);  // off screen and out of the scene
    step();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(heard[1], (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(heard[2], (std::vector<bool>{false, true, false, true}));
}

TEST_F(ActorTest, OnScreenEdges) {
    Actor& a = card(0, 0);
    a.setX(-32);  // touches the left edge
    EXPECT_TRUE(a.isOnScreen());
    a.setX(640);  // at screen width
    EXPECT_FALSE(a.isOnScreen());
}

TEST_F(ActorTest, KilledWhenLeavingTheScreen) {
    Actor& a = card(100, 100);
    a.killSelfAfterLeavingScreen();
    step();
    EXPECT_FALSE(a.recycled);
    a.setX(-200);
    step();
    EXPECT_TRUE(a.recycled);
    EXPECT_EQ(registry->getActor(a.ID), nullptr);
}

TEST_F(ActorTest, MinimalPhysicsActorsStartNothing) {
    Actor* m = registry->createActorOfType(markerType.get(), 0, 0, 1);
    int created = 0;
    m->whenCreatedListeners.add([&](auto&) { ++created; });
    m->initScripts();
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(m->handlesCollisions);
    // Not a member of its group.
    auto& list = registry->getGroup(5)->list;
    EXPECT_EQ(std::count(list.begin(), list.end(), m), 0);
}

TEST_F(ActorTest, ActorValues) {
    Actor& a = card();
    a.setActorValue("x", Value());
    EXPECT_FALSE(a.hasActorValue("x"));
    EXPECT_TRUE(a.getActorValue("never").isNull());
    a.setActorValue("x", Value(4));
    EXPECT_EQ(a.getActorValue("x"), Value(4));
}

}  // namespace
}  // namespace velmora::testing
