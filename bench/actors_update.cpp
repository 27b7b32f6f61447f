// The per-step cost of N actors: the actor pass with the end-of-frame
// bookkeeping (BM_ActorStep); whole game frames are measured in game_frame.cpp.
// N simple-physics actors on one layer, every one
// moving (so every one rebuilds its drawing matrix), half of them with an
// update listener, a quarter with a mouse listener, all counted as on screen.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "support/BareEngine.h"
#include "support/TestLayer.h"
#include "utils/motion/TweenManager.h"
#include "support/DataInMemory.h"

namespace {

using namespace velmora;
using testing::BareEngine;
using testing::TestLayer;

// Lays the actors out in rows of 200, 3 pixels apart: actor 250 stands at (150, 3), since i / 200
// is an integer division. The registry gets the address of `layers` and the update listeners hold
// a reference to `counter`, so both must stay valid for as long as the registry steps its actors.
void populate(ActorRegistry& registry, testing::TestLayers& layers, TestLayer& layer, ActorType& type, int count,
              int& counter) {
    registry.addGroup(3, "Actors");
    layers.add(layer);
    registry.setLayers(&layers);
    for (int i = 0; i < count; ++i) {
        Actor* a = registry.createActorOfType(&type, (i % 200) * 3.0, (i / 200) * 3.0, 0);
        a->setXVelocity(i % 2 ? 10 : -10);
        // Odd actors count updates and every fourth one, always even, hears the mouse, so no actor
        // has both: of 1000 actors, 500 have the first listener, 250 the second and 250 none.
        if (i % 2) a->whenUpdatedListeners.add([&counter](double, auto&) { ++counter; });
        if (i % 4 == 0) a->mouseOverListeners.add([](int, auto&) {});
    }
}

// Sets process-wide statics, so each benchmark calls it before creating its actors. The padding of
// 100000 dwarfs the grid, about 600 by 150 pixels for 10,000 actors, which leaves room for those
// that drift on through the iterations.
void screen() {
    Engine::SCALE = 1;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    Engine::sceneWidth = Engine::sceneHeight = 100000;
    Engine::paddingLeft = Engine::paddingRight = Engine::paddingTop = Engine::paddingBottom = 100000;
}

void BM_ActorStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    screen();
    Sprite sprite(1, -1, "Mover", 0, true);
    sprite.animations[0] = std::make_unique<Animation>(0, "idle", &sprite, std::map<int, Hitbox>{{0, Hitbox(16, 16)}},
                                                       std::map<int, FixtureDef>{}, true, false, 64, 16, 8.0, 8.0,
                                                       std::vector<int>{100, 100, 100, 100}, 4, 4, 1);
    velmora::testing::dataWith({&sprite});
    ActorType type(2, -1, "Mover", 3, 1, {}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true, true, true);
    Input::mouseX = Input::mouseY = 5;

    BareEngine engine;
    TestLayer layer{0, "Main", 0};
    testing::TestLayers layers;
    {
        // The registry lives in an inner block so that it is destroyed before the statics are
        // reset below, while the layers, the type and the sprite are still alive.
        ActorRegistry registry(engine);
        int counter = 0;
        populate(registry, layers, layer, type, count, counter);
        for (auto _ : state) {
            TweenManager::update(10);
            {
                std::vector<ActorBase*> died;
                registry.updateActors(10, died);
            }
            registry.bookkeeping();
        }
        benchmark::DoNotOptimize(counter);
        // An item is one actor's step, so the rates of the two sizes compare directly: 500
        // iterations with 1000 actors count as 500,000 items.
        state.SetItemsProcessed(state.iterations() * count);
    }
    // Data was handed the address of the local sprite, so it is reset before the sprite goes out
    // of scope.
    Data::resetStatics();
    Actor::resetStatics();
}
BENCHMARK(BM_ActorStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The per-step mouse read: 40 still actors that listen for the mouse, the
// pointer held down over one of them (each actor tests the pointer against
// its box and reads the button state every step).
void BM_MouseListeners(benchmark::State& state) {
    screen();
    Sprite sprite(1, -1, "Button", 0, true);
    sprite.animations[0] = std::make_unique<Animation>(0, "idle", &sprite, std::map<int, Hitbox>{{0, Hitbox(32, 32)}},
                                                       std::map<int, FixtureDef>{}, true, false, 32, 32, 16.0, 16.0,
                                                       std::vector<int>{100}, 1, 1, 1);
    velmora::testing::dataWith({&sprite});
    ActorType type(2, -1, "Button", 3, 1, {}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true, true, true);
    // The boxes are 32 pixels wide on a 40-pixel grid, so the point (50, 50) falls in only one of
    // them, that of actor 11, placed at (40, 40).
    Input::mouseX = 50;
    Input::mouseY = 50;
    Input::mouseDown = true;
    BareEngine engine;
    TestLayer layer{0, "Main", 0};
    {
        ActorRegistry registry(engine);
        registry.addGroup(3, "Actors");
        testing::TestLayers layers;
        layers.add(layer);
        registry.setLayers(&layers);
        int heard = 0;
        for (int i = 0; i < 40; ++i) {
            Actor* a = registry.createActorOfType(&type, (i % 10) * 40.0, (i / 10) * 40.0, 0);
            a->mouseOverListeners.add([&heard](int, auto&) { ++heard; });
        }
        std::vector<ActorBase*> died;
        for (auto _ : state) {
            registry.updateActors(10, died);
            died.clear();
        }
        benchmark::DoNotOptimize(heard);
        state.SetItemsProcessed(state.iterations() * 40);
    }
    // The held button is static state too; left set, it would carry over into whatever benchmark
    // runs next in this program.
    Input::resetStatics();
    Data::resetStatics();
    Actor::resetStatics();
}
BENCHMARK(BM_MouseListeners)->Unit(benchmark::kMicrosecond);

// Spawning from the recycled pool with N live actors of the same type: each
// iteration retires 50 actors and revives 50 (as shooters and particles do).
void BM_SpawnFromPool(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    screen();
    Sprite sprite(1, -1, "Mover", 0, true);
    sprite.animations[0] = std::make_unique<Animation>(0, "idle", &sprite, std::map<int, Hitbox>{{0, Hitbox(16, 16)}},
                                                       std::map<int, FixtureDef>{}, true, false, 64, 16, 8.0, 8.0,
                                                       std::vector<int>{100, 100, 100, 100}, 4, 4, 1);
    velmora::testing::dataWith({&sprite});
    ActorType type(2, -1, "Mover", 3, 1, {}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true, true, true);
    BareEngine engine;
    TestLayer layer{0, "Main", 0};
    testing::TestLayers layers;
    {
        ActorRegistry registry(engine);
        int counter = 0;
        populate(registry, layers, layer, type, count, counter);
        std::vector<Actor*> shots;
        // The 50 shots come on top of the actors from populate, so N + 50 are live between
        // iterations and N once the shots are retired.
        for (int i = 0; i < 50; ++i) shots.push_back(registry.createActorOfType(&type, i, 0, 0));
        for (auto _ : state) {
            for (Actor* a : shots) registry.recycleActor(a);
            // All 50 were retired before the first is revived, so the pool can serve every
            // request. The pointers are stored anew because a request need not return the actor
            // that held this place before, and the next iteration must retire the live ones.
            for (int i = 0; i < 50; ++i) shots[static_cast<std::size_t>(i)] = registry.getRecycledActorOfType(&type, i, 0, 0);
        }
        state.SetItemsProcessed(state.iterations() * 50);
    }
    Data::resetStatics();
    Actor::resetStatics();
}
BENCHMARK(BM_SpawnFromPool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
