// The tile drawing pass of a scrolling scene: one interactive layer with a
// 200 x 200 grid of 32-pixel tiles on a 640 x 480 screen, the camera moving
// by `range(0)` pixels a frame (0: standing still), as the engine's drawing
// pass does it (the layer follows the camera, then the tile layers draw).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "models/scene/Layer.h"
#include "support/BareEngine.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"

namespace {

using namespace velmora;

void BM_ScrollingTileLayer(benchmark::State& state) {
    const int speed = static_cast<int>(state.range(0));
    Engine::SCALE = 1;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    Config::pixelsnap = false;
    testing::BareEngine engine;

    Tileset set(5, 0, "Ground", 2, 1, 32, 32, false, {});
    for (int i = 0; i < 2; ++i)
        set.tiles.push_back(std::make_unique<Tile>(i, -1, "", i, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.flTileset = std::make_shared<platform::display::Tileset>(std::make_shared<platform::display::BitmapData>(64, 32));
    for (int i = 0; i < 2; ++i) set.sheetMap[i] = set.flTileset->addRect({i * 32.0, 0, 32, 32});
    auto tiles = std::make_shared<TileLayer>(1, 32, 32, 200, 200);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) tiles->setTileAt(r, c, set.tiles[static_cast<std::size_t>((r + c) % 2)].get(), false);
    auto layer = std::make_shared<Layer>(1, "Ground", 0, 1, 1, 1, platform::display::BlendMode::NORMAL, tiles);
    engine.layers.interactiveLayers.push_back(layer.get());

    double x = 0;
    for (auto _ : state) {
        x += speed;
        if (x > 5000) x = 0;
        Engine::cameraX = x;
        Engine::cameraY = x / 2;
        layer->updatePosition(x, x / 2, 10);
        engine.drawTileLayers();
    }
    state.counters["tiles"] = static_cast<double>(tiles->tilemaps.begin()->second->numTiles());
    engine.layers.interactiveLayers.clear();
    Engine::cameraX = Engine::cameraY = 0;
}
BENCHMARK(BM_ScrollingTileLayer)->Arg(0)->Arg(1)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
