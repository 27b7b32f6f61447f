// Frame time of the renderer on the offscreen backend (EGL surfaceless,
// Mesa llvmpipe here): N bitmaps sharing one image (smoothed and not), and
// N tiles of one tile map. Every frame moves the objects, so that nothing is
// cached between frames except the textures. Times are wall-clock: llvmpipe
// rasterises on its own threads, and each frame ends with glFinish.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"

using namespace platform::display;

namespace {

struct Scene {
    OffscreenContext context;
    Renderer renderer;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(640, 480, 60, 0x202020);
    std::shared_ptr<BitmapData> sheet = std::make_shared<BitmapData>(64, 64, true, 0xFF3080C0);
    Scene() {
        sheet->fillRect(Rectangle(16, 0, 16, 16), 0x80FF8000);
        sheet->fillRect(Rectangle(32, 0, 16, 16), 0xFF00FF00);
    }
    void frame() {
        renderer.render(*stage, 640, 480);
        glFinish();
    }
};

void bitmaps(benchmark::State& state, bool smooth) {
    Scene s;
    const int n = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<Bitmap>> bitmaps;
    for (int i = 0; i < n; ++i) {
        auto b = std::make_shared<Bitmap>(s.sheet, PixelSnapping::AUTO, smooth);
        b->setX(i * 7 % 620);
        b->setY(i * 13 % 460);
        b->setScaleX(0.25);
        b->setScaleY(0.25);
        s.stage->addChild(b);
        bitmaps.push_back(b);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < n; ++i) bitmaps[i]->setX((i * 7 + frame) % 620);
        s.frame();
    }
    state.counters["drawCalls"] = s.renderer.lastFrameStats().drawCalls;
    state.counters["uploads"] = s.renderer.lastFrameStats().uploads;
    state.counters["hidden"] = s.renderer.lastFrameStats().hidden;
}
void BM_Bitmaps(benchmark::State& state) { bitmaps(state, true); }
BENCHMARK(BM_Bitmaps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Without smoothing (a Bitmap's default): covered quads are left out whole, never drawn smaller.
void BM_BitmapsUnsmoothed(benchmark::State& state) { bitmaps(state, false); }
BENCHMARK(BM_BitmapsUnsmoothed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Tiles(benchmark::State& state) {
    Scene s;
    const int n = static_cast<int>(state.range(0));
    auto set = std::make_shared<Tileset>(s.sheet);
    for (int i = 0; i < 16; ++i) set->addRect(Rectangle(i % 4 * 16, i / 4 * 16, 16, 16));
    auto map = std::make_shared<Tilemap>(640, 480, set, true);
    std::vector<std::shared_ptr<Tile>> tiles;
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<Tile>(i % 16, i * 7 % 620, i * 13 % 460);
        t->alpha = i % 3 == 0 ? 0.5 : 1.0;
        map->addTile(t);
        tiles.push_back(t);
    }
    s.stage->addChild(map);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < n; ++i) tiles[i]->x = (i * 7 + frame) % 620 + 0.5;
        s.frame();
    }
    state.counters["drawCalls"] = s.renderer.lastFrameStats().drawCalls;
    state.counters["uploads"] = s.renderer.lastFrameStats().uploads;
}
BENCHMARK(BM_Tiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
