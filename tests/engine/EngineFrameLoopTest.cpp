// The fixed-step frame loop: time credited per frame, the number of steps,
// the order of a step's stages and of the drawing pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/transitions/Transition.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/ActorType.h"
#include "physics/PhysicsWorld.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/EngineHarness.h"
#include "utils/TextError.h"
#include "utils/motion/TweenFloat.h"

namespace velmora {
namespace {

using testing::EngineHarness;

// Counts fixed steps through an update listener.
struct StepCounter {
    int steps = 0;
    explicit StepCounter(Engine& e) {
        e.whenUpdatedListeners.add([this](double elapsed, ListenerList<double>&) {
            EXPECT_EQ(elapsed, 10.0);
            ++steps;
        });
    }
};

TEST(EngineFrameLoopTest, TimeCreditedPerFrame) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> gaps;  // ms between frames
        int steps;
        double acc;  // left over after the last frame
    } cases[] = {
        {"a 1 s gap credits 200 ms: 19 steps, 10 ms kept", {1000}, 19, 10},
        {"exactly 10 ms runs no step", {10}, 0, 10},
        {"two 10 ms frames: the second runs one step", {10, 10}, 1, 10},
        {"11 ms runs one step", {11}, 1, 1},
        {"after a 1 s gap another: 20 steps", {1000, 1000}, 39, 10},
        {"16 ms frames", {16, 16, 16}, 4, 8},
        {"no time passes", {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        StepCounter counter(h.engine());
        for (auto gap : c.gaps) h.frame(gap);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_DOUBLE_EQ(h.engine().acc, c.acc);
        EXPECT_DOUBLE_EQ(h.engine().lastTime, static_cast<double>(h.clock.now));
    }
}

TEST(EngineFrameLoopTest, NeverMoreThanTwentyStepsInAFrame) {
    EngineHarness h;
    StepCounter counter(h.engine());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> gap(0, 400);
    int total = 0;
    for (int frame = 0; frame < 300; ++frame) {
        int before = counter.steps;
        int ms = gap(rng);
        h.frame(ms);
        int steps = counter.steps - before;
        EXPECT_LE(steps, 20);
        total += std::min(ms, 200);
        EXPECT_GT(h.engine().acc, -1e-9);
        EXPECT_LE(h.engine().acc, 10.0);
    }
    // Every credited millisecond is accounted for: steps plus what is kept.
    EXPECT_DOUBLE_EQ(counter.steps * 10 + h.engine().acc, total);
    EXPECT_EQ(Engine::totalElapsedTime, total);
}

TEST(EngineFrameLoopTest, ClockGoingBackCreditsNothing) {
    EngineHarness h;
    StepCounter counter(h.engine());
    h.frame(50);
    h.clock.now -= 100;
    h.frame(0);
    EXPECT_EQ(counter.steps, 4);
    EXPECT_DOUBLE_EQ(h.engine().acc, 10);
}

// A frame's steps stand for the time since the last frame, in order: a press
// that happened at time T is seen by the one step whose span (the previous
// step's end, this step's end] holds T, for every device a game reads
// (mouse buttons, a control's key, the any-key and touch listeners), however long the
// frame that polled it. A rule counted in game time ("a second press within
// T ms does nothing") then holds on a slow machine too.
TEST(EngineFrameLoopTest, EveryPressActsInTheStepOfItsOwnTime) {
    using platform::display::KeyboardEvent;
    using platform::display::MouseEvent;
    struct Device {
        const char* name;
        std::function<void(EngineHarness&, double)> press;  // at the time given
        std::function<bool()> seen;                           // by the step running
    };
    bool anyKeyHeard = false, touchHeard = false;
    auto button = [](const std::string& type) {
        return [type](EngineHarness& h, double t) {
            MouseEvent e(type, 5, 5);
            e.time = t;
            h.stage->dispatchEvent(e);
        };
    };
    auto key = [](EngineHarness& h, double t) {
        KeyboardEvent e(KeyboardEvent::KEY_DOWN, 70);
        e.time = t;
        h.stage->dispatchEvent(e);
    };
    const Device devices[] = {
        {"left button", button(MouseEvent::MOUSE_DOWN), [] { return Input::mousePressed; }},
        {"right button", button(MouseEvent::RIGHT_MOUSE_DOWN), [] { return Input::rightMousePressed; }},
        {"middle button", button(MouseEvent::MIDDLE_MOUSE_DOWN), [] { return Input::middleMousePressed; }},
        {"a control's key", key, [] { return Input::pressed("fire"); }},
        {"the any-key listeners", key, [&anyKeyHeard] { return std::exchange(anyKeyHeard, false); }},
        {"a touch's start listeners",
         [](EngineHarness& h, double t) {
             platform::display::TouchEvent e(platform::display::TouchEvent::TOUCH_BEGIN, 1, 5, 5);
             e.time = t;
             h.stage->dispatchEvent(e);
         },
         [&touchHeard] { return std::exchange(touchHeard, false); }},
    };
    // Frames of 16 ms, slow 150 ms ones, a 200 ms hitch (all credited) and a
    // 1 s stall (200 ms credited: a press before the credited time is seen
    // by the frame's first step); presses early, midway and late in each.
    const std::int64_t gaps[] = {16, 150, 200, 1000};
    for (const Device& d : devices) {
        for (std::int64_t gap : gaps) {
            for (double share : {0.05, 0.5, 0.97}) {
                const double offset = std::max(1.0, std::floor(static_cast<double>(gap) * share));
                SCOPED_TRACE(std::string(d.name) + ", frame of " + std::to_string(gap) + " ms, press " +
                             std::to_string(static_cast<int>(offset)) + " ms into it");
                EngineHarness h;
                Input::define("fire", {70});
                h.engine().whenAnyKeyPressedListeners.add(
                    [&anyKeyHeard](const platform::display::Event*, auto&) { anyKeyHeard = true; });
                h.engine().whenMTStartListeners.add(
                    [&touchHeard](const platform::display::Event*, auto&) { touchHeard = true; });
                h.frame(11);
                h.frame(16);
                h.frame(16);
                double stepEnd = Input::_edgesDueBy;
                std::vector<std::pair<double, double>> seenIn;  // the spans of the steps that saw it
                h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) {
                    if (d.seen()) seenIn.emplace_back(stepEnd, Input::_edgesDueBy);
                    stepEnd = Input::_edgesDueBy;
                });
                const double at = static_cast<double>(h.clock.now) + offset;
                d.press(h, at);
                h.frame(gap);
                h.frame(16);  // a press after the frame's last step is the next frame's
                ASSERT_EQ(seenIn.size(), 1u);
                EXPECT_LT(seenIn[0].first, at);
                EXPECT_GE(seenIn[0].second, at);
                Input::define("fire", {});
            }
        }
    }
}

// The input's own times: the engine's clock and every edge time have a range
// that no run reaches (the clock passes 2^31 ms after 24.8 days); a key,
// touch or button time that is NaN, infinite or ahead of the clock is taken
// as "now" and blocks nothing after it; an edge stamped at the poll with the
// frame's own time is heard by the frame that polls it.
TEST(EngineFrameLoopTest, TheInputsOwnTimesHoldAnywhereAndBlockNothing) {
    using platform::display::KeyboardEvent;
    using platform::display::MouseEvent;
    using platform::display::TouchEvent;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Device {
        const char* name;
        std::function<void(EngineHarness&, double)> press;  // down and up at the time given
        std::function<int()> heard;                          // presses heard so far
    };
    int keys = 0, touches = 0, buttons = 0;
    // A press: the device's down, then its up, both at the time given.
    auto pressOf = [](auto eventOf) {
        return [eventOf](EngineHarness& h, double t) {
            for (bool down : {true, false}) {
                auto e = eventOf(down);
                e.time = t;
                h.stage->dispatchEvent(e);
            }
        };
    };
    const Device devices[] = {
        {"key", pressOf([](bool down) { return KeyboardEvent(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, 70); }),
         [&keys] { return keys; }},
        {"touch",
         pressOf([](bool down) { return TouchEvent(down ? TouchEvent::TOUCH_BEGIN : TouchEvent::TOUCH_END, 1, 5, 5); }),
         [&touches] { return touches; }},
        {"button", pressOf([](bool down) { return MouseEvent(down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP, 5, 5); }),
         [&buttons] { return buttons; }},
    };
    struct Case {
        const char* name;
        std::int64_t start;  // the clock when the engine starts
        double lead;         // the first press's time from the frame's own time; NaN/inf as they stand
        bool absolute;
    } cases[] = {
        {"stamped with the frame's own time", 1000, 0, false},
        {"stamped with the frame's own time past 2^31 ms", 2147483648LL - 20, 0, false},
        {"stamped with the frame's own time past 2^32 ms", 4294967296LL + 5, 0, false},
        {"NaN", 1000, nan, true},
        {"+inf", 1000, inf, true},
        {"-inf", 1000, -inf, true},
        {"far in the future", 1000, 1e12, false},
        // Ahead of the clock by less than any belief in a driver's early
        // stamp: it held every later edge of its queue until its time.
        {"1 s ahead", 1000, 1000, false},
        {"4 s ahead", 1000, 4000, false},
        {"4 s ahead past 2^32 ms", 4294967296LL + 5, 4000, false},
        {"no known time (0)", 1000, 0, true},
        {"far beyond any clock", 1000, 1e300, true},
        {"past 2^31 ms, NaN", 2147483648LL + 100, nan, true},
    };
    for (const Device& d : devices) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            keys = touches = buttons = 0;
            EngineHarness h;
            h.clock.now = c.start;
            h.engine().lastTime = static_cast<double>(c.start);
            h.engine().whenAnyKeyPressedListeners.add([&keys](const platform::display::Event*, auto&) { ++keys; });
            h.engine().whenMTStartListeners.add([&touches](const platform::display::Event*, auto&) { ++touches; });
            h.engine().whenMousePressedListeners.add([&buttons](ListenerList<>&) { ++buttons; });
            h.frame(11);
            h.frame(16);
            // The poll of the next frame, 150 ms on (a slow machine), stamps
            // the press; the frame reads the same clock.
            const double frameTime = static_cast<double>(h.clock.now + 150);
            d.press(h, c.absolute ? c.lead : frameTime + c.lead);
            h.frame(150);
            EXPECT_EQ(d.heard(), 1) << "the frame that polled it";
            // A later press, stamped at its own frame, is heard by that frame.
            d.press(h, static_cast<double>(h.clock.now + 16));
            h.frame(16);
            EXPECT_EQ(d.heard(), 2) << "a later press";
            // The clock keeps running: frames keep stepping.
            EXPECT_GT(Input::_edgesDueBy, static_cast<double>(c.start));
        }
    }
}

// A transition that records its calls.
class RecordingTransition : public Transition {
public:
    RecordingTransition(std::string* log, double seconds) : Transition(seconds), log_(log) {}
    void start() override {
        active = true;
        *log_ += "start ";
    }
    void update(double) override { *log_ += "transition "; }
    void draw(platform::display::Graphics* g) override { *log_ += g ? "draw(g) " : "transition-draw "; }
    void cleanup() override { *log_ += "cleanup "; }

private:
    std::string* log_;
};

// Writes the engine's stages into a log, under the names the tests use. The
// stages whose effects a test observes itself (tweens, tasks, scene drawing
// listeners) are left out.
class StageLog : public StepRecorder {
public:
    explicit StageLog(std::string& log) : log_(log) {}
    void stageDone(Stage stage) override {
        static const char* const names[] = {nullptr,   "bounds",        nullptr,        "physics",      "regions",
                                            "animations", "actors",       "tiles",        "layers",       "input",
                                            "bookkeeping", "overlays",    "actor-drawing", "tile-drawing", nullptr,
                                            "strings",    "shader"};
        if (const char* name = names[stage]) log_ += std::string(name) + " ";
    }

private:
    std::string& log_;
};

// Counts the stages of one kind.
class StageCount : public StepRecorder {
public:
    void stageDone(Stage stage) override { ++counts[stage]; }
    int counts[StepRecorder::SHADERS + 1] = {};
};

TEST(EngineFrameLoopTest, OrderOfTheStepAndTheDrawingPass) {
    std::string log;
    StageLog stages(log);
    EngineHarness::Options o;
    o.start = false;
    o.recorder = &stages;
    EngineHarness h(o);
    auto rec = [&log](const char* stage) { return [&log, stage](auto&&...) { log += std::string(stage) + " "; }; };
    Engine& e = h.start();
    log.clear();  // the scene load places its layers
    // The input state as the platform's events left it: the pointer at
    // (25, 35), the button pressed and released, "jump" pressed; a waiting
    // swipe shows that the input update itself runs at the input stage.
    h.stage->setMousePosition(25, 35);
    Input::mouseX = 25;
    Input::mouseY = 35;
    Input::mouseDown = Input::mousePressed = Input::mouseReleased = true;
    Input::define("jump", {32});
    Input::simulateKeyPress("jump");
    Input::_swipeDirection = 0;
    e.whenSwipedListeners.add(rec("swiped"));

    TweenFloat tween;
    tween.tween(0, 1, nullptr, 1000).doOnUpdate([&] { log += "tweens "; });
    e.whenMousePressedListeners.add(rec("pressed"));
    e.whenMouseReleasedListeners.add(rec("released"));
    e.whenMouseMovedListeners.add(rec("moved"));
    e.whenMouseDraggedListeners.add(rec("dragged"));
    e.tasks.runPeriodically(10, [&](TimedTask&) { log += "tasks "; });
    e.whenKeyPressedListeners.at("jump").add(rec("keys"));
    e.hasKeyPressedListeners = true;
    e.whenUpdatedListeners.add(rec("updated"));
    e.whenDrawingListeners.add(rec("scene-drawing"));
    e.enter = std::make_shared<RecordingTransition>(&log, 1);
    e.enter->active = true;
    e.shakeScreen(0.05, 1);

    h.frame(11);
    EXPECT_EQ(log,
              "tweens bounds pressed released moved tasks keys updated physics regions animations actors tiles "
              "transition layers swiped input "
              "bookkeeping overlays actor-drawing tile-drawing scene-drawing strings transition-draw shader ");
    EXPECT_EQ(Script::mpx, 25);
    EXPECT_EQ(Script::mry, 35);
    EXPECT_NE(e.master->x(), 0);  // the shake moved the scene

    // A move with the button held and no press: moved, then dragged.
    log.clear();
    h.stage->setMousePosition(40, 35);
    Input::mouseX = 40;
    Input::mouseDown = true;
    h.frame(10);
    EXPECT_NE(log.find("moved dragged tasks"), std::string::npos) << log;
    // Pressing without moving reports only the press.
    log.clear();
    Input::mousePressed = true;
    h.frame(10);
    EXPECT_NE(log.find("tweens bounds pressed tasks"), std::string::npos) << log;
}

TEST(EngineFrameLoopTest, SimplePhysicsSkipsTheWorld) {
    StageCount stages;
    EngineHarness::Options o;
    o.recorder = &stages;
    EngineHarness h(o);
    auto physics = [&] { return stages.counts[StepRecorder::PHYSICS] + stages.counts[StepRecorder::PHYSICS_BOUNDS]; };
    ASSERT_TRUE(h.engine().world);
    Engine::NO_PHYSICS = true;
    h.frame(50);
    EXPECT_EQ(physics(), 0);
    EXPECT_EQ(stages.counts[StepRecorder::ACTORS], 4);  // the rest of the step runs
    Engine::NO_PHYSICS = false;
    h.frame(10);
    EXPECT_EQ(physics(), 2);
}

TEST(EngineFrameLoopTest, PhysicsActiveAreaFollowsCameraAndPaddings) {
    EngineHarness h;
    ASSERT_TRUE(h.engine().world);
    Engine::SCALE = 2;
    Engine::cameraX = 200;  // drawing pixels: 100 scene pixels
    Engine::cameraY = 40;
    Engine::paddingLeft = 10;
    Engine::paddingRight = 30;
    Engine::paddingTop = 5;
    Engine::paddingBottom = 15;
    h.frame(11);
    const b2AABB& box = h.engine().world->getScreenBounds();
    EXPECT_FLOAT_EQ(box.lowerBound.x, (100 - 10) / 10.0f);
    EXPECT_FLOAT_EQ(box.lowerBound.y, (20 - 5) / 10.0f);
    EXPECT_FLOAT_EQ(box.upperBound.x, box.lowerBound.x + (30 + 640 + 10) / 10.0f);
    EXPECT_FLOAT_EQ(box.upperBound.y, box.lowerBound.y + (15 + 480 + 5) / 10.0f);
}

// A game that never wants bodies switched off sets paddings as large as the
// Int range allows: the area stays around the screen instead of turning
// inside out.
TEST(EngineFrameLoopTest, HugePaddingsKeepTheActiveAreaAroundTheScreen) {
    EngineHarness h;
    ASSERT_TRUE(h.engine().world);
    const int huge = 1200000000;
    h.engine().setOffscreenTolerance(huge, huge, huge, huge);
    h.frame(11);
    const b2AABB& box = h.engine().world->getScreenBounds();
    EXPECT_FLOAT_EQ(box.lowerBound.x, -huge / 10.0f);
    EXPECT_FLOAT_EQ(box.lowerBound.y, -huge / 10.0f);
    EXPECT_FLOAT_EQ(box.upperBound.x, (640 + huge) / 10.0f);
    EXPECT_FLOAT_EQ(box.upperBound.y, (480.0 + huge) / 10.0f);
}

TEST(EngineFrameLoopTest, KeyPollOnlyWithKeyListeners) {
    EngineHarness h;
    bool polledDuringUpdate = true;
    h.engine().whenUpdatedListeners.add(
        [&](double, ListenerList<double>&) { polledDuringUpdate = h.engine().keyPollOccurred; });
    Input::define("fire", {70});
    Input::simulateKeyPress("fire");
    h.frame(11);
    EXPECT_FALSE(polledDuringUpdate);
    Input::simulateKeyRelease("fire");
    h.frame(10);
    Input::simulateKeyPress("fire");

    std::vector<std::pair<bool, bool>> seen;
    h.engine().whenKeyPressedListeners.at("fire").add(
        [&](bool p, bool r, ListenerList<bool, bool>&) { seen.emplace_back(p, r); });
    h.engine().hasKeyPressedListeners = true;
    h.frame(10);
    EXPECT_TRUE(polledDuringUpdate);
    EXPECT_FALSE(h.engine().keyPollOccurred);  // cleared after the actor pass
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

// Runs a check when a stage ends.
class StageCheck : public StepRecorder {
public:
    StageCheck(Stage stage, std::function<void()> check) : stage_(stage), check_(std::move(check)) {}
    void stageDone(Stage stage) override {
        if (stage == stage_ && check_) check_();
    }

private:
    Stage stage_;
    std::function<void()> check_;
};

TEST(EngineFrameLoopTest, ActorsThatDiedLoseTheirCollisions) {
    // The dead actor is removed at the end of the frame: look at it right after the actor pass.
    bool onlyDyingListed = false;
    bool dyingHandles = true, livingHandles = false;
    Actor* dying = nullptr;
    Actor* living = nullptr;
    StageCheck afterActors(StepRecorder::TILES, [&] {
        const auto& died = Engine::engine->disableCollisionList;
        onlyDyingListed = died.size() == 1 && died[0] == dying;
        if (dying) dyingHandles = dying->handlesCollisions;
        if (living) livingHandles = living->handlesCollisions;
    });
    EngineHarness::Options o;
    o.recorder = &afterActors;
    EngineHarness h(o);
    Engine& e = h.engine();
    // Two actors without a sprite in simple physics, on the scene's layer.
    ActorType type(7, -1, "Ghost", 3, -1, ActorType::BehaviorValues{}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true,
                   true, true);
    dying = e.actors->createActorOfType(&type, 100, 100, 0);
    living = e.actors->createActorOfType(&type, 200, 100, 0);
    ASSERT_TRUE(dying && living);
    dying->whenUpdatedListeners.add([dying](double, ListenerList<double>&) { dying->die(); });
    bool handledDuringPass = false;
    // Until the end of the actor pass, the dying actor still handles its collisions.
    living->whenUpdatedListeners.add(
        [&](double, ListenerList<double>&) { handledDuringPass = dying->handlesCollisions; });
    h.frame(11);
    EXPECT_TRUE(handledDuringPass);
    EXPECT_TRUE(onlyDyingListed);
    EXPECT_FALSE(dyingHandles);
    EXPECT_TRUE(livingHandles);
    EXPECT_EQ(e.getActor(living->ID), living);
}

TEST(EngineFrameLoopTest, TimedTasksRunInTheStep) {
    EngineHarness h;
    Engine& e = h.engine();
    std::string log;
    auto first = e.tasks.runLater(10, [&](TimedTask&) { log += "a"; });
    e.tasks.runLater(10, [&](TimedTask&) { log += "b"; });
    h.frame(11);
    EXPECT_EQ(log, "ab");  // the finished task is removed and the next still runs
    EXPECT_EQ(e.tasks.size(), 0u);

    auto periodic = std::make_shared<TimedTask>([&](TimedTask&) { log += "p"; }, 10, true, nullptr);
    e.addTask(periodic);
    e.addTask(periodic);
    e.removeTask(*periodic);  // only the first occurrence
    EXPECT_EQ(e.tasks.size(), 1u);
    Engine::paused = true;  // tasks without an actor wait
    h.frame(10);
    EXPECT_EQ(log, "ab");
    Engine::paused = false;
    h.frame(10);
    EXPECT_EQ(log, "abp");
}

TEST(EngineFrameLoopTest, ATaskEndedDuringItsOwnCallStaysDone) {
    // However a task ends during its own call, it has left the list for good
    // and reads done, so a behaviour that restarts it "when done" does so.
    // Only a removal alone leaves a repeating task undone: it may be added back.
    enum class End { Itself, RemovesItself, EndsAndRemovesItself, RecyclesItsActor, RemovesItsActor, KillsItsActor,
                     FailsWithATextError, Nothing };
    struct Case {
        const char* name;
        End end;
    } cases[] = {
        {"sets done", End::Itself},
        {"removeTask of itself", End::RemovesItself},
        {"sets done and removes itself", End::EndsAndRemovesItself},
        {"recycles its actor", End::RecyclesItsActor},
        {"removes its actor", End::RemovesItsActor},
        {"kills its actor", End::KillsItsActor},
        {"throws a text error", End::FailsWithATextError},
        {"returns", End::Nothing},
    };
    for (bool repeats : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (repeats ? ", repeating" : ", one-shot"));
            EngineHarness h;
            Engine& e = h.engine();
            ActorType type(7, -1, "Owner", 3, -1, ActorType::BehaviorValues{}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS,
                           true, true, true);
            Actor* owner = e.actors->createActorOfType(&type, 100, 100, 0);
            ASSERT_TRUE(owner);
            int calls = 0;
            auto f = [&](TimedTask& t) {
                ++calls;
                switch (c.end) {
                    case End::Itself: t.done = true; break;
                    case End::RemovesItself: e.removeTask(t); break;
                    case End::EndsAndRemovesItself:
                        t.done = true;
                        e.removeTask(t);
                        break;
                    case End::RecyclesItsActor: e.actors->recycleActor(owner); break;
                    case End::RemovesItsActor: e.actors->removeActor(owner); break;
                    case End::KillsItsActor: owner->die(); break;
                    case End::FailsWithATextError: throw TextError("task failed");
                    case End::Nothing: break;
                }
            };
            auto task = repeats ? e.tasks.runPeriodically(10, f, owner) : e.tasks.runLater(10, f, owner);
            h.frame(11);
            h.frame(10);
            h.frame(10);
            const bool undone = repeats && (c.end == End::Nothing || c.end == End::RemovesItself);
            EXPECT_EQ(task->done, !undone);
            EXPECT_EQ(calls, repeats && c.end == End::Nothing ? 3 : 1);
            EXPECT_EQ(e.tasks.size(), repeats && c.end == End::Nothing ? 1u : 0u);
        }
    }
}

TEST(EngineFrameLoopTest, ScreenShakeRunsOutAndPutsTheSceneBack) {
    EngineHarness h;
    Engine& e = h.engine();
    e.shakeScreen(0.05, 0.5);
    int shaken = 0;
    e.whenUpdatedListeners.add([&](double, ListenerList<double>&) {});
    for (int step = 1; step <= 50; ++step) {
        h.frame(step == 1 ? 11 : 10);
        if (step < 50) {
            EXPECT_TRUE(e.isShaking);
            EXPECT_GE(e.master->x(), -32);
            EXPECT_LT(e.master->x(), 32);
            EXPECT_GE(e.master->y(), -24);
            EXPECT_LT(e.master->y(), 24);
            if (e.master->x() != 0 || e.master->y() != 0) ++shaken;
        }
    }
    EXPECT_EQ(shaken, 49);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->x(), 0);
    EXPECT_EQ(e.master->y(), 0);

    e.shakeScreen(0.05, 0);  // no time: the next step stops it without an offset
    h.frame(10);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->x(), 0);
}

TEST(EngineFrameLoopTest, ShakeRefusesNonFiniteValuesAndKeepsALongShakeLong) {
    EngineHarness h;
    Engine& e = h.engine();
    h.frame(11);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> bad[] = {{nan, 1}, {0.05, nan}, {inf, 1}, {-inf, 1}, {0.05, inf}, {0.05, -inf}};
    for (auto [intensity, seconds] : bad) {
        h.trace.clear();
        e.shakeScreen(intensity, seconds);
        h.frame(10);
        EXPECT_FALSE(e.isShaking) << intensity << " " << seconds;
        EXPECT_EQ(e.master->x(), 0);
        EXPECT_EQ(e.master->y(), 0);
        ASSERT_EQ(h.trace.lines.size(), 1u) << intensity << " " << seconds;
        EXPECT_EQ(h.trace.lines[0].text.rfind("shakeScreen refused", 0), 0u) << h.trace.lines[0].text;
    }
    // Longer than an Int of milliseconds: as long as the Int range holds.
    for (double seconds : {1e7, 1e300}) {
        e.shakeScreen(0.05, seconds);
        EXPECT_EQ(e.shakeTimer, std::numeric_limits<int>::max());
        h.frame(10);
        EXPECT_TRUE(e.isShaking);
        EXPECT_EQ(e.shakeTimer, std::numeric_limits<int>::max() - 10);
    }
    // Far into the past: stopped at the next step, nothing wraps round.
    e.shakeScreen(0.05, -1e300);
    h.frame(10);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->x(), 0);
    // A huge finite intensity shakes far, never to an infinite or NaN place.
    for (double intensity : {1e308, -1e308, std::numeric_limits<double>::max()}) {
        e.shakeScreen(intensity, 1);
        for (int i = 0; i < 5; ++i) {
            h.frame(10);
            EXPECT_TRUE(std::isfinite(e.master->x())) << intensity;
            EXPECT_TRUE(std::isfinite(e.master->y())) << intensity;
        }
        e.stopShakingScreen();
    }
}

}  // namespace
}  // namespace velmora
