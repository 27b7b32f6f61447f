// Physics world step with the engine's rules (screen-bounds switching,
// paused and gravity-free bodies, contact numbering and filing) for 100 and
// 1,000 crates falling onto floors; a quarter of them lie outside the screen
// bounds. Also the same step followed by the actor pass that turns contacts
// into collision events and delivers them to a listener.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/resource/ActorType.h"
#include "models/resource/Resource.h"
#include "physics/PhysicsWorld.h"
#include "support/BareEngine.h"
#include "support/PhysicsSprite.h"
#include "support/TestLayer.h"
#include "support/DataInMemory.h"

namespace {

using namespace velmora;
using testing::BareEngine;
using testing::PhysicsSprite;
using testing::boxFixture;
using testing::TestLayer;

struct Scene {
    explicit Scene(int crates, bool listeners) {
        Engine::SCALE = 1;
        Engine::NO_PHYSICS = false;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(4, std::vector<bool>(4, true)));
        cast.addAnimation(0, "idle", 16, 16, {boxFixture(0.8f, 0.8f)});
        cast.addAnimation(1, "floor", 800, 20, {boxFixture(40, 1)});
        velmora::testing::dataWith({cast.sprite.get()});
        engine.gravityY = 10;
        engine.initPhysics();
        registry = std::make_unique<ActorRegistry>(engine);
        registry->addGroup(3, "Actors");
        layers.add(layer);
        registry->setLayers(&layers);
        // Floors every 200 px down; crates in rows of 40 above each floor.
        const int perFloor = 200;
        for (int i = 0; i < crates; ++i) {
            const int floor = i / perFloor;
            const int k = i % perFloor;
            // A quarter of the floors lie left of the screen bounds.
            const double x0 = (floor % 4 == 3) ? -2000.0 : 0.0;
            if (k == 0) registry->createActorOfType(&ground, x0 - 80, 200.0 + floor * 200, 1)->switchAnimation("floor");
            Actor* a = registry->createActorOfType(&crate, x0 + (k % 40) * 18, 100.0 + floor * 200 - (k / 40) * 18, 1);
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
        Actor::resetStatics();
        Data::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
    }
    void step(bool actors) {
        engine.world->step();
        if (actors) {
            engine.collisionPairs.clear();
            {
                std::vector<ActorBase*> died;
                registry->updateActors(10, died);
            }
        }
    }

    static constexpr int SPRITE_ID = 70;
    BareEngine engine;
    PhysicsSprite cast{SPRITE_ID};
    ActorType& crate = cast.type(1, 3);
    ActorType& ground = cast.type(2, 3, b2_staticBody);
    TestLayer layer{1, "Main", 0};
    testing::TestLayers layers;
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
