// Scene changes with transitions, pause, camera and screen shake on the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/ActorRegistry.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/ActorType.h"
#include "models/scene/Scene.h"
#include "graphics/transitions/Transition.h"
#include "models/actor/Actor.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/EngineHarness.h"

using namespace velmora;
using velmora::testing::EngineHarness;

namespace {

// A transition that counts its cleanups.
class CountingTransition : public Transition {
public:
    using Transition::Transition;
    int cleanups = 0;
    void start() override { active = true; }
    void cleanup() override { ++cleanups; }
};

}  // namespace

TEST(EngineSceneTest, TheLeaveEffectIsCleanedUpWhenTheEnterOneIsComplete) {
    EngineHarness h;
    Engine& e = h.engine();
    struct Case {
        const char* name;
        bool enterComplete;
    };
    for (Case c : {Case{"enter already complete", true}, Case{"enter still to play", false}}) {
        SCOPED_TRACE(c.name);
        auto leave = std::make_shared<CountingTransition>(0.5);
        auto enter = std::make_shared<CountingTransition>(0.5);
        enter->complete = c.enterComplete;
        e.switchScene(3, leave, enter);
        leave->stop();  // the leave effect ran out
        leave->active = false;
        h.frame(16);
        EXPECT_EQ(leave->cleanups, 1);
        EXPECT_EQ(e.leave, nullptr);
        EXPECT_EQ(e.sceneID, 3);
        // Let the enter effect finish so the next change is accepted.
        enter->stop();
        enter->active = false;
        h.frame(16);
    }
}

TEST(EngineSceneTest, SceneMinusOneFallsBackToTheInitialScene) {
    EngineHarness::Options o;
    o.initSceneID = 2;
    EngineHarness h(o);
    Engine& e = h.engine();
    e.switchScene(-1);
    h.frame(16);
    EXPECT_EQ(e.sceneID, 2);
}

TEST(EngineSceneTest, PauseIsRefusedDuringATransition) {
    EngineHarness h;
    Engine& e = h.engine();
    std::vector<bool> heard;
    e.whenPausedListeners.add([&heard](bool on, ListenerList<bool>&) { heard.push_back(on); });
    auto leave = std::make_shared<CountingTransition>(1);
    e.switchScene(4, leave);
    ASSERT_TRUE(e.isTransitioning());
    e.pause();
    EXPECT_FALSE(Engine::paused);
    EXPECT_TRUE(h.trace.contains("Cannot pause while scene is transitioning."));
    EXPECT_TRUE(heard.empty());
    // A pausable actor of the scene; the listeners note whether it was paused when they heard.
    ActorType type(7, -1, "Ghost", 3, -1, ActorType::BehaviorValues{}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true,
                   true, true);
    Actor* ghost = e.actors->createActorOfType(&type, 10, 10, 0);
    ASSERT_TRUE(ghost);
    std::vector<std::string> log;
    auto noteActor = [&log, &ghost](bool, ListenerList<bool>&) {
        log.push_back(ghost->paused ? "listeners, actor paused" : "listeners, actor running");
    };
    e.whenPausedListeners.add(noteActor);
    e.pause();
    EXPECT_TRUE(log.empty());  // refused: the actors were not touched either
    EXPECT_FALSE(ghost->paused);
    e.unpause();  // always accepted, always heard
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(log, (std::vector<std::string>{"listeners, actor running"}));
    leave->stop();
    leave->active = false;
    h.frame(16);
    ghost = e.actors->createActorOfType(&type, 10, 10, 0);  // the new scene's
    ASSERT_TRUE(ghost);
    e.whenPausedListeners.add([&heard](bool on, ListenerList<bool>&) { heard.push_back(on); });
    e.whenPausedListeners.add(noteActor);
    log.clear();
    e.pause();
    EXPECT_TRUE(Engine::paused);
    EXPECT_EQ(heard.back(), true);
    EXPECT_EQ(log, (std::vector<std::string>{"listeners, actor paused"}));  // the actors first
    e.unpause();
    EXPECT_FALSE(ghost->paused);
}

TEST(EngineSceneTest, AHalfSecondShakeLastsFortyNineSteps) {
    EngineHarness h;  // 640 x 480
    Engine& e = h.engine();
    e.shakeScreen(0.05, 0.5);
    int shaking = 0;
    for (int step = 1; step <= 50; ++step) {
        e.update(Engine::STEP_SIZE);
        if (!e.isShaking) break;
        ++shaking;
        EXPECT_LE(std::abs(e.master->x()), 32 * Engine::SCALE);
        EXPECT_LE(std::abs(e.master->y()), 24 * Engine::SCALE);
    }
    EXPECT_EQ(shaking, 49);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->x(), 0);
    EXPECT_EQ(e.master->y(), 0);
}

TEST(EngineSceneTest, TheCameraStaysInsideTheScene) {
    EngineHarness h;  // screen 640 x 480
    Engine& e = h.engine();
    struct Case {
        int sceneWidth, sceneHeight;
        bool limit;
        double x, y;
        double cornerX, cornerY;
    };
    const Case cases[] = {
        {1000, 800, true, 0, 0, 0, 0},
        {1000, 800, false, 0, 0, -320, -240},
        {1000, 800, true, 5000, 5000, 360, 320},
        {1000, 800, true, 500, 400, 180, 160},
        {300, 200, true, 5000, 5000, 0, 0},  // smaller than the screen: the corner stays at 0
    };
    const bool keep = Engine::limitCameraToScene;
    for (const Case& c : cases) {
        Engine::sceneWidth = c.sceneWidth;
        Engine::sceneHeight = c.sceneHeight;
        Engine::limitCameraToScene = c.limit;
        e.moveCamera(c.x, c.y);
        EXPECT_EQ(Engine::cameraX, c.cornerX * Engine::SCALE) << c.x;
        EXPECT_EQ(Engine::cameraY, c.cornerY * Engine::SCALE) << c.y;
    }
    Engine::limitCameraToScene = keep;
}

TEST(EngineSceneTest, EachSceneHasItsOwnCameraActorAtTheCentreOfTheScreen) {
    EngineHarness h;  // screen 640 x 480
    Engine& e = h.engine();
    ASSERT_TRUE(e.camera);
    EXPECT_TRUE(e.camera->isCamera);
    EXPECT_EQ(e.camera->getName(), "Camera");
    EXPECT_EQ(e.camera->ID, -1);
    EXPECT_FALSE(e.camera->body);

    Engine::sceneWidth = 2000;
    Engine::sceneHeight = 1000;
    e.moveCamera(900, 600);
    EXPECT_EQ(e.camera->realX, 900);
    EXPECT_EQ(e.camera->realY, 600);
    EXPECT_EQ(Engine::cameraX, 580);
    EXPECT_EQ(Engine::cameraY, 360);

    // Following an actor centres the screen on its collision box.
    Actor target(&e);
    target.colX = 1000;
    target.colY = 900;
    target.cacheWidth = 40;
    target.cacheHeight = 20;
    e.cameraFollow(target);
    EXPECT_EQ(e.camera->realX, 1020);
    EXPECT_EQ(e.camera->realY, 910);
    EXPECT_EQ(Engine::cameraX, 1020 - 320);
    EXPECT_EQ(Engine::cameraY, 1000 - 480);  // clamped to the scene's bottom edge

    // The next scene has a new camera, back at the corner.
    std::weak_ptr<Actor> old = e.camera;
    e.switchScene(2);
    h.frame(16);
    EXPECT_TRUE(old.expired());
    ASSERT_TRUE(e.camera);
    EXPECT_EQ(Engine::cameraX, 0);
    EXPECT_EQ(Engine::cameraY, 0);
}

TEST(EngineSceneTest, PaddingsAndDebugDrawingEndWithTheScene) {
    EngineHarness h;
    Engine& e = h.engine();
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve ? "preserved" : "not preserved");
        Engine::preservePadding = preserve;
        e.setOffscreenTolerance(10, 20, 30, 40);
        e.debugLayer->graphics().drawRect(0, 0, 4, 4);
        e.switchScene(2);
        h.frame(16);
        const int expected[] = {10, 20, 30, 40};
        const int* got[] = {&Engine::paddingTop, &Engine::paddingLeft, &Engine::paddingBottom, &Engine::paddingRight};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(*got[i], preserve ? expected[i] : 0) << i;
        EXPECT_TRUE(e.debugLayer->graphics().empty());
    }
}

TEST(EngineSceneTest, AFirstSceneThatFailsToLoadLeavesNothingReachingTheEngine) {
    // A corrupt scene file raises while the engine builds its first scene:
    // the half-built scene is cleaned up while the engine still exists, and
    // no stage listener or class pointer is left to the engine that never was.
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);
    h.assets->addBytes("assets/data/scene-0.mbs", {0x4D, 0x42, 0x53});  // cut off inside its header
    const std::size_t before = h.stage->listenerCount(platform::display::Event::ENTER_FRAME);
    EXPECT_THROW(h.start(), std::exception);
    // The cleanup unloaded the half-read scene definition.
    ASSERT_TRUE(GameModel::instance);
    EXPECT_FALSE(GameModel::instance->scenes.at(0)->loaded);
    EXPECT_EQ(h.stage->listenerCount(platform::display::Event::ENTER_FRAME), before);
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(Script::engine, nullptr);
    h.frame(16);  // nothing left to reach the freed engine
}
