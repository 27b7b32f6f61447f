// The fixed-step frame loop: time credited per frame, the number of steps,
// the order of a step's stages and of the drawing pass.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "graphics/transitions/Transition.h"
#include "input/Input.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/EngineHarness.h"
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

TEST(EngineFrameLoopTest, OrderOfTheStepAndTheDrawingPass) {
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);
    std::string log;
    auto rec = [&log](const char* stage) { return [&log, stage](auto&&...) { log += std::string(stage) + " "; }; };
    EngineSeams::setPhysicsScreenBounds = rec("bounds");
    EngineSeams::stepPhysics = rec("physics");
    EngineSeams::updateRegions = rec("regions");
    EngineSeams::updateAnimations = rec("animations");
    EngineSeams::updateActors = [&](double) {
        log += "actors ";
        return std::vector<ActorBase*>{};
    };
    EngineSeams::updateTiles = [&](double) {
        log += "tiles ";
        return false;
    };
    EngineSeams::updateLayers = rec("layers");
    EngineSeams::actorBookkeeping = rec("bookkeeping");
    EngineSeams::drawTileLayers = rec("tile-drawing");
    EngineSeams::captureShader = rec("shader");
    Engine& e = h.start();
    log.clear();
    // The input state as the platform's events left it: the pointer at
    // (25, 35), the button pressed and released, "jump" pressed; a waiting
    // swipe shows where the input update runs.
    h.stage->setMousePosition(25, 35);
    Input::mouseX = 25;
    Input::mouseY = 35;
    Input::mouseDown = Input::mousePressed = Input::mouseReleased = true;
    Input::define("jump", {32});
    Input::simulateKeyPress("jump");
    Input::_swipeDirection = 0;
    e.whenSwipedListeners.add(rec("input"));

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
              "transition layers input "
              "bookkeeping tile-drawing scene-drawing transition-draw shader ");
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
    EngineHarness h;
    int physics = 0;
    EngineSeams::stepPhysics = [&] { ++physics; };
    EngineSeams::setPhysicsScreenBounds = [&](double, double, double, double) { ++physics; };
    Engine::NO_PHYSICS = true;
    h.frame(50);
    EXPECT_EQ(physics, 0);
    Engine::NO_PHYSICS = false;
    h.frame(10);
    EXPECT_EQ(physics, 2);
}

TEST(EngineFrameLoopTest, PhysicsActiveAreaFollowsCameraAndPaddings) {
    EngineHarness h;
    double box[4] = {};
    EngineSeams::setPhysicsScreenBounds = [&](double lx, double ly, double ux, double uy) {
        box[0] = lx, box[1] = ly, box[2] = ux, box[3] = uy;
    };
    Engine::SCALE = 2;
    Engine::cameraX = 200;  // drawing pixels: 100 scene pixels
    Engine::cameraY = 40;
    Engine::paddingLeft = 10;
    Engine::paddingRight = 30;
    Engine::paddingTop = 5;
    Engine::paddingBottom = 15;
    h.frame(11);
    EXPECT_DOUBLE_EQ(box[0], (100 - 10) / 10.0);
    EXPECT_DOUBLE_EQ(box[1], (20 - 5) / 10.0);
    EXPECT_DOUBLE_EQ(box[2], box[0] + (30 + 640 + 10) / 10.0);
    EXPECT_DOUBLE_EQ(box[3], box[1] + (15 + 480 + 5) / 10.0);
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

TEST(EngineFrameLoopTest, ActorsThatDiedLoseTheirCollisions) {
    EngineHarness h;
    ActorBase dying;
    std::vector<ActorBase*> disabled;
    EngineSeams::updateActors = [&](double) { return std::vector<ActorBase*>{&dying}; };
    EngineSeams::disableCollisions = [&](ActorBase& a) { disabled.push_back(&a); };
    h.frame(11);
    EXPECT_EQ(disabled, std::vector<ActorBase*>{&dying});
    EXPECT_EQ(h.engine().disableCollisionList, std::vector<ActorBase*>{&dying});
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

}  // namespace
}  // namespace velmora
