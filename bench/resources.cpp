// Costs of the resource layer that run every step or on every load:
// the shared animation timers, sheet cutting and the shape factory.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "io/Data.h"
#include "models/resource/Animation.h"
#include "models/resource/Sprite.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "support/MemoryAssets.h"

using namespace velmora;

// One engine step over n looping animations on the shared timer.
static void BM_SharedTimerStep(benchmark::State& state) {
    Animation::resetStatics();
    Sprite sprite(1, 0, "S", 0, false);
    for (int i = 0; i < state.range(0); ++i)
        sprite.animations[i] = std::make_unique<Animation>(i, "a", &sprite, std::map<int, Hitbox>{},
                                                           std::map<int, FixtureDef>{}, true, true, 64, 32, 0, 0,
                                                           std::vector<int>{100, 50, 70}, 3, 3, 1);
    for (auto _ : state) Animation::updateAll(10);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Animation::resetStatics();
}
BENCHMARK(BM_SharedTimerStep)->Arg(100)->Arg(10000);

// Loading an 8-frame animation: PNG decode of a 256 x 64 sheet and cutting into frames.
static void BM_SheetLoad(benchmark::State& state) {
    test::MemoryAssets assets;
    Data::createInMemory({}, assets);
    assets.addImage("assets/graphics/1x/sprite-1-0.png", platform::display::BitmapData(256, 64, true, 0xFF336699));
    Sprite sprite(1, 0, "S", 0, false);
    Animation a(0, "a", &sprite, {}, {}, true, false, 256, 64, 0, 0, std::vector<int>(8, 100), 8, 4, 2);
    for (auto _ : state) {
        a.loadGraphics();
        a.unloadGraphics();
    }
}
BENCHMARK(BM_SheetLoad);

// A concave outline of n points (a star) split into convex pieces.
static void BM_ShapeFactoryStar(benchmark::State& state) {
    std::vector<b2Vec2> star;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        float r = (i % 2) ? 1.0f : 3.0f;
        float t = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
        star.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    auto quiet = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    for (auto _ : state) benchmark::DoNotOptimize(ShapeFactory::polygon(star, "bench"));
    platform::setTraceOutput(quiet);
}
BENCHMARK(BM_ShapeFactoryStar)->Arg(8)->Arg(40);

BENCHMARK_MAIN();
