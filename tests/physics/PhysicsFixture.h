#pragma once
// A headless scene with a physics world for physics tests: an engine without
// display tree, its world (gravity (0, 10) unless a test changes it), an
// actor registry with groups 0..7, one layer, a sprite whose animations carry
// physics shapes, and actor types in normal physics.
#include <gtest/gtest.h>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/actor/ActorLayer.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "physics/PhysicsWorld.h"
#include "platform/display/Sprite.h"
#include "support/BareEngine.h"
#include "support/PhysicsSprite.h"
#include "support/TestLayer.h"
#include "support/TraceRecorder.h"
#include "utils/motion/TweenManager.h"
#include "support/DataInMemory.h"

namespace velmora::testing {

class PhysicsFixture : public ::testing::Test, protected PhysicsSprite {
protected:
    static constexpr int SPRITE_ID = 60;

    PhysicsFixture() : PhysicsSprite(SPRITE_ID) {}

    void SetUp() override {
        Engine::SCALE = 1;
        Engine::NO_PHYSICS = false;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 2000;
        Engine::sceneHeight = 2000;
        Engine::cameraX = Engine::cameraY = 0;
        Engine::paddingLeft = Engine::paddingRight = Engine::paddingTop = Engine::paddingBottom = 0;
        Config::pixelsnap = false;
        // Every group of 0..7 collides with every other.
        GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(8, std::vector<bool>(8, true)));

        // 32 x 32 with one box fixture; "pair": two boxes side by side; "wide": a 400 x 20 floor.
        addAnimation(0, "idle", 32, 32, {boxFixture(1.6f, 1.6f)});
        addAnimation(1, "pair", 32, 32, {boxFixture(0.8f, 1.6f, {-0.8f, 0}), boxFixture(0.8f, 1.6f, {0.8f, 0})});
        addAnimation(2, "wide", 400, 20, {boxFixture(20, 1)});
        addAnimation(3, "sensor", 32, 32, {boxFixture(1.6f, 1.6f, {0, 0}, -1000, true)});
        FixtureDef ball;
        auto circle = std::make_shared<b2CircleShape>();
        circle->m_radius = 1.6f;
        ball.setShapes({circle});
        ball.density = 1;
        ball.groupID = -1000;
        addAnimation(4, "ball", 32, 32, {ball});
        velmora::testing::dataWith({sprite.get()});

        engine.gravityX = 0;
        engine.gravityY = 10;
        engine.initPhysics();
        registry = std::make_unique<ActorRegistry>(engine);
        for (int g = 0; g < 8; ++g) registry->addGroup(g, "G" + std::to_string(g));
        testLayers.add(layer);
        registry->setLayers(&testLayers);
    }

    void TearDown() override {
        registry.reset();
        engine.world.reset();
        TweenManager::resetStatics();
        Actor::resetStatics();
        Data::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        PhysicsWorld::resetStatics();
        Config::pixelsnap = false;
    }

    // A live actor with its top-left corner at (x, y), in the animation asked for.
    Actor& actor(ActorType& t, double x, double y, const std::string& animation = "idle") {
        Actor& a = *registry->createActorOfType(&t, x, y, 1);
        if (animation != "idle") {
            a.switchAnimation(animation);
            a.setXY(x, y);
        }
        return a;
    }

    PhysicsWorld& world() { return *engine.world; }

    // One fixed step as the engine runs it: physics, then the actor pass.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world().step();
            engine.collisionPairs.clear();
            {
                std::vector<ActorBase*> died;
                registry->updateActors(10, died);
            }
            registry->bookkeeping();
        }
    }

    // Puts the screen bounds around the whole scene (physics units).
    void boundsAround(double x0, double y0, double x1, double y1) {
        b2AABB box;
        box.lowerBound.Set(static_cast<float>(x0 / 10), static_cast<float>(y0 / 10));
        box.upperBound.Set(static_cast<float>(x1 / 10), static_cast<float>(y1 / 10));
        world().setScreenBounds(box);
    }

    BareEngine engine;
    TestLayer layer{1, "Main", 0};
    TestLayers testLayers;
    std::unique_ptr<ActorRegistry> registry;
};

}  // namespace velmora::testing
