// Physics world step with the engine's rules (screen-bounds switching,
// paused and gravity-free bodies, contact numbering and filing) for 100 and
// 1,000 crates falling onto floors; a quarter of them lie outside the screen
// bounds. Also the same step followed by the actor pass that turns contacts
// into collision events and delivers them to a listener.
#include <benchmark/benchmark.h>

#include <box2d/b2_polygon_shape.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "physics/PhysicsWorld.h"
#include "support/BareEngine.h"
#include "support/TestLayer.h"

namespace {

using namespace velmora;
using testing::BareEngine;
using testing::TestLayer;

FixtureDef box(float hx, float hy) {
    FixtureDef fd;
    auto shape = std::make_shared<b2PolygonShape>();
    shape->SetAsBox(hx, hy);
    fd.setShapes({shape});
    fd.density = 1;
    fd.groupID = -1000;
    return fd;
}

struct Scene {
    explicit Scene(int crates, bool listeners) {
        Engine::SCALE = 1;
        Engine::NO_PHYSICS = false;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(4, std::vector<bool>(4, true)));
        sprite = std::make_unique<::velmora::Sprite>(70, -1, "Crate", 0, true);
        sprite->animations[0] = std::make_unique<Animation>(0, "idle", sprite.get(), std::map<int, Hitbox>{},
                                                            std::map<int, FixtureDef>{{0, box(0.8f, 0.8f)}}, false,
                                                            false, 16, 16, 8, 8, std::vector<int>{100}, 1, 1, 1);
        sprite->animations[1] = std::make_unique<Animation>(1, "floor", sprite.get(), std::map<int, Hitbox>{},
                                                            std::map<int, FixtureDef>{{0, box(40, 1)}}, false, false,
                                                            800, 20, 400, 10, std::vector<int>{100}, 1, 1, 1);
        Resource::registry = [this](int id) -> Resource* { return id == 70 ? sprite.get() : nullptr; };
        BodyDef dyn;
        dyn.type = b2_dynamicBody;
        dyn.mass = 1;
        dyn.aMass = 1;
        dyn.friction = 0.5f;
        BodyDef fixed = dyn;
        fixed.type = b2_staticBody;
        crate = std::make_unique<ActorType>(1, -1, "Crate", 3, 70, ActorType::BehaviorValues{}, dyn,
                                            PhysicsMode::NORMAL_PHYSICS, true, true, false);
        ground = std::make_unique<ActorType>(2, -1, "Ground", 3, 70, ActorType::BehaviorValues{}, fixed,
                                             PhysicsMode::NORMAL_PHYSICS, true, true, false);
        engine.gravityY = 10;
        engine.initPhysics();
        registry = std::make_unique<ActorRegistry>(engine);
        registry->addGroup(3, "Actors");
        registry->addLayer(layer);
        // Floors every 200 px down; crates in rows of 40 above each floor.
        const int perFloor = 200;
        for (int i = 0; i < crates; ++i) {
            const int floor = i / perFloor;
            const int k = i % perFloor;
            // A quarter of the floors lie left of the screen bounds.
            const double x0 = (floor % 4 == 3) ? -2000.0 : 0.0;
            if (k == 0) registry->createActorOfType(ground.get(), x0 - 80, 200.0 + floor * 200, 1)->switchAnimation("floor");
            Actor* a = registry->createActorOfType(crate.get(), x0 + (k % 40) * 18, 100.0 + floor * 200 - (k / 40) * 18, 1);
            if (listeners) {
                a->collisionListeners.add([this](Collision*, ListenerList<Collision*>&) { ++events; });
                a->collisionListenerCount = 1;
            }
        }
        b2AABB bounds;
        bounds.lowerBound.Set(-10, -10);
        bounds.upperBound.Set(74, 400);
        engine.world->setScreenBounds(bounds);
        for (int i = 0; i < 100; ++i) step(listeners);  // let them settle into contact
        events = 0;
    }
    ~Scene() {
        registry.reset();
        engine.world.reset();
        EngineSeams::resetStatics();
        Actor::resetStatics();
        Resource::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
    }
    void step(bool actors) {
        engine.world->step();
        if (actors) {
            engine.collisionPairs.clear();
            registry->updateActors(10);
        }
    }

    BareEngine engine;
    std::unique_ptr<::velmora::Sprite> sprite;
    std::unique_ptr<ActorType> crate, ground;
    TestLayer layer{1, "Main", 0};
    std::unique_ptr<ActorRegistry> registry;
    long events = 0;
};

void BM_WorldStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), false);
    for (auto _ : state) scene.step(false);
    state.counters["bodies"] = static_cast<double>(scene.engine.world->world().GetBodyCount());
    state.counters["contacts"] = static_cast<double>(scene.engine.world->numberedContacts());
}
BENCHMARK(BM_WorldStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_WorldStepWithCollisionEvents(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), true);
    for (auto _ : state) scene.step(true);
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(scene.events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldStepWithCollisionEvents)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
