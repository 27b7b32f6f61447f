// Scene changes with transitions, pause, camera and screen shake on the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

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

// One rule for every setter of the camera and of a position that takes a
// number: a NaN or infinite value is refused with a trace and leaves the
// camera (or the actor) where it was, in every physics mode that keeps its
// own position and with the camera held to the scene or not.
TEST(EngineSceneTest, CameraAndPositionSettersRefuseNonFiniteValues) {
    EngineHarness h;  // screen 640 x 480
    Engine& e = h.engine();
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> bad[] = {{nan, 100}, {100, nan}, {inf, 100}, {100, -inf}, {-inf, inf}, {nan, nan}};
    const bool keep = Engine::limitCameraToScene;
    Engine::sceneWidth = 2000;
    Engine::sceneHeight = 1000;
    for (bool limit : {false, true}) {
        Engine::limitCameraToScene = limit;
        e.moveCamera(900, 600);
        const double cx = Engine::cameraX, cy = Engine::cameraY;
        for (auto [x, y] : bad) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + (limit ? " limited" : " free"));
            h.trace.clear();
            e.moveCamera(x, y);
            EXPECT_EQ(Engine::cameraX, cx);
            EXPECT_EQ(Engine::cameraY, cy);
            EXPECT_EQ(e.camera->realX, 900);
            EXPECT_EQ(e.camera->realY, 600);
            EXPECT_EQ(h.trace.lines.size(), 1u);
            if (!h.trace.lines.empty()) {
                EXPECT_EQ(h.trace.lines[0].text.rfind("moveCamera refused", 0), 0u) << h.trace.lines[0].text;
            }
        }
    }
    Engine::limitCameraToScene = keep;

    struct Setter {
        const char* name;
        std::function<void(Actor&, double, double)> set;
    };
    const Setter setters[] = {
        {"setX", [](Actor& a, double x, double) { a.setX(x); }},
        {"setY", [](Actor& a, double, double y) { a.setY(y); }},
        {"setXY", [](Actor& a, double x, double y) { a.setXY(x, y); }},
        {"setLocation", [](Actor& a, double x, double y) { a.setLocation(x, y); }},
        {"setXCenter", [](Actor& a, double x, double) { a.setXCenter(x); }},
        {"setYCenter", [](Actor& a, double, double y) { a.setYCenter(y); }},
        {"resetReal", [](Actor& a, double x, double y) { a.resetReal(x, y); }},
        {"moveActorTo", [](Actor& a, double x, double y) { a.moveActorTo(x, y); }},
        {"moveTo", [](Actor& a, double x, double y) { a.moveTo(x, y, 0.1); }},
        {"moveBy", [](Actor& a, double x, double y) { a.moveBy(x, y, 0.1); }},
    };
    for (int mode : {PhysicsMode::SIMPLE_PHYSICS, PhysicsMode::MINIMAL_PHYSICS}) {
        for (const Setter& s : setters) {
            for (auto [x, y] : bad) {
                // A setter of one axis only sees the bad value on its axis.
                const bool xOnly = std::string(s.name).find('X') != std::string::npos && std::string(s.name) != "setXY";
                const bool yOnly = std::string(s.name) == "setY" || std::string(s.name) == "setYCenter";
                if ((xOnly && std::isfinite(x)) || (yOnly && std::isfinite(y))) continue;
                SCOPED_TRACE(std::string(s.name) + " " + std::to_string(x) + ", " + std::to_string(y) +
                             (mode == PhysicsMode::SIMPLE_PHYSICS ? " simple" : " minimal"));
                Actor a(&e);
                a.physicsMode = mode;
                a.cacheWidth = 20;
                a.cacheHeight = 20;
                a.resetReal(50, 60);
                h.trace.clear();
                s.set(a, x, y);
                EXPECT_FALSE(a.tweenProps.xy.active);  // no tween heads for it either
                EXPECT_EQ(a.realX, 50);
                EXPECT_EQ(a.realY, 60);
                EXPECT_TRUE(std::isfinite(a.colX) && std::isfinite(a.colY));
                EXPECT_FALSE(h.trace.lines.empty());
                if (!h.trace.lines.empty()) {
                    EXPECT_NE(h.trace.lines[0].text.find("refused"), std::string::npos) << h.trace.lines[0].text;
                }
            }
        }
    }
}

// Rounded and screen positions of an actor anywhere a double can hold it:
// int(floor(v + 0.5)) kept as a whole number in a double, never an Int cast
// out of range; the camera's layers and tile layers placed anywhere too.
TEST(EngineSceneTest, RoundedPositionsHoldBeyondTheIntRange) {
    EngineHarness h;  // screen 640 x 480
    Engine& e = h.engine();
    const double two31 = 2147483648.0, two52 = 4503599627370496.0;
    struct Case {
        double edge;     // the unrounded left (top) edge
        double rounded;  // getX(true)
    } cases[] = {
        {10.5, 11},
        {-10.5, -10},
        {two31 - 0.5, two31},
        {two31 + 0.5, two31 + 1},
        {-two31 - 0.5, -two31},
        {-two31 - 0.6, -two31 - 1},
        {1e12 + 0.5, 1e12 + 1},
        {-1e12 - 0.25, -1e12},
        {two52 + 1, two52 + 1},  // already whole: not moved by the half
        {-(two52 + 1), -(two52 + 1)},
        {1e300, 1e300},
        {-1e300, -1e300},
    };
    const bool keep = Engine::limitCameraToScene;
    Engine::limitCameraToScene = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Actor a(&e);
        a.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
        a.cacheWidth = 20;
        a.cacheHeight = 20;
        a.resetReal(c.edge + 10, c.edge + 10);  // centred origin: the edge is realX - 10
        EXPECT_EQ(a.getX(true), c.rounded);
        EXPECT_EQ(a.getY(true), c.rounded);
        EXPECT_EQ(a.getX(false), c.edge);
        e.moveCamera(c.edge, -c.edge);  // the camera far away too
        h.frame(11);                    // layers and tile layers placed there
        EXPECT_EQ(a.getScreenX(), c.rounded - Engine::cameraX / Engine::SCALE);
        EXPECT_EQ(a.getScreenY(), c.rounded - Engine::cameraY / Engine::SCALE);
        a.isHUD = true;
        EXPECT_EQ(a.getScreenX(), c.rounded);
        a.isHUD = false;
    }
    e.moveCamera(0, 0);
    Engine::limitCameraToScene = keep;
}
