// Frame cost of each shaped transition at 640 x 480 on the offscreen backend
// (EGL surfaceless, Mesa llvmpipe): the effect's draw (which pictures the
// scene through the renderer where the effect needs it) plus the rendering of
// the whole stage, halfway through the effect. The scene is a 640 x 480
// picture, 200 small bitmaps and a vector shape over a colour layer. "None"
// is the same frame without an effect. Times are wall-clock: llvmpipe
// rasterises on its own threads (LP_NUM_THREADS), each frame ends with glFinish.
// Run as: taskset -c 0,1 env LP_NUM_THREADS=2 bench/bench_transitions
// On a shared machine the wall-clock figures are noisy: compare each effect
// with "None" from the same run.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SlideTransition.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"
#include "support/EngineHarness.h"
#include "utils/motion/TweenManager.h"

using namespace velmora;
using namespace platform::display;

namespace {

constexpr double SECONDS = 100;  // long enough never to end while measured

struct Bench {
    OffscreenContext context;
    Renderer renderer;
    velmora::testing::EngineHarness harness;

    Bench() {
        renderer.installAsDrawBackend();
        Engine& e = harness.engine();
        e.colorLayer->graphics().beginFill(0x204060);
        e.colorLayer->graphics().drawRect(0, 0, 640, 480);
        e.colorLayer->graphics().endFill();
        auto picture = std::make_shared<BitmapData>(640, 480, true, 0);
        for (int y = 0; y < 480; y += 8)
            for (int x = 0; x < 640; x += 8)
                picture->fillRect(Rectangle(x, y, 8, 8), 0xFF000000u | static_cast<std::uint32_t>(x * 997 + y * 131));
        e.master->addChild(std::make_shared<Bitmap>(picture));
        auto small = std::make_shared<BitmapData>(16, 16, true, 0xFFFF8000);
        for (int i = 0; i < 200; ++i) {
            auto b = std::make_shared<Bitmap>(small);
            b->setX(i * 37 % 620);
            b->setY(i * 53 % 460);
            e.master->addChild(b);
        }
        auto shape = std::make_shared<Shape>();
        shape->graphics().beginFill(0x00FF00, 0.5);
        shape->graphics().drawCircle(320, 240, 100);
        shape->graphics().endFill();
        e.master->addChild(shape);
    }
    void frame(Transition* t) {
        if (t) {
            t->update(10);
            t->draw(nullptr);
        }
        renderer.render(*harness.stage, 640, 480);
        glFinish();
    }
};

void run(benchmark::State& state, const std::function<std::shared_ptr<Transition>(Engine&)>& make) {
    Bench b;
    std::shared_ptr<Transition> t = make ? make(b.harness.engine()) : nullptr;
    if (t) {
        t->start();
        TweenManager::update(static_cast<int>(SECONDS * 1000 / 2));  // halfway
    }
    b.frame(t.get());  // first uses (textures, buffers) outside the measure
    for (auto _ : state) b.frame(t.get());
    if (t) t->cleanup();
    const auto& stats = b.renderer.lastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["groups"] = stats.groups;
    state.counters["uploads"] = stats.uploads;
}

void BM_None(benchmark::State& s) { run(s, nullptr); }
void BM_Blinds(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<BlindsTransition>("out", SECONDS); });
}
void BM_BubblesIn(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<BubblesTransition>("in", SECONDS); });
}
void BM_BubblesOut(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<BubblesTransition>("out", SECONDS); });
}
void BM_Circle(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<CircleTransition>("in", SECONDS); });
}
void BM_Rectangle(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<RectangleTransition>("in", SECONDS); });
}
void BM_Slide(benchmark::State& s) {
    run(s, [](Engine& e) { return std::make_shared<SlideTransition>(e.master, e.colorLayer, SECONDS, "left"); });
}
// Halfway from 15 to 1 is a pixel size of 8.
void BM_Pixelize(benchmark::State& s) {
    run(s, [](Engine&) { return std::make_shared<PixelizeTransition>(SECONDS, 15, 1); });
}

BENCHMARK(BM_None)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blinds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BubblesIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BubblesOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Circle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rectangle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Slide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pixelize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
