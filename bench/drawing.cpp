// The drawing pass under load: a 640 x 480 writer-made scene of 100 actors,
// each with a drawing listener that draws two filled rectangles, a line and
// one cached string per frame, run one 10 ms engine step per frame. On the
// headless backend the frame is the engine's logic and the drawing commands;
// on the offscreen backend (EGL surfaceless, Mesa llvmpipe here) the display
// tree is also rendered and each frame ends with glFinish.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "graphics/G.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Scene.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"

// Every C++ allocation of the program is counted, so that a frame's
// allocations show next to its time.
namespace {
// Atomic because operator new may run on any thread. The constant initialiser takes effect before
// dynamic initialisation, so allocations made before main are counted as well.
std::atomic<long long> allocations{0};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failed allocation, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace velmora;
using platform::display::BitmapData;
using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

// HERO and HERO_SPRITE are the IDs that tie the files below together. The image path in Scene100
// spells out the sprite's 11 as text, so the two have to change together.
constexpr int W = 640, H = 480, TILE = 32, SIZE = 16, ACTORS = 100, HERO = 10, HERO_SPRITE = 11;

Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    // Both the actor type and its sprite are listed here, and their records carry this atlas's ID;
    // the scene's own atlasMembers list stays empty.
    always.list("members").add(HERO).add(HERO_SPRITE);
    w.setRoot(game);
    return w.finish();
}

Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "Drawn");
    w.setRoot(list);
    return w.finish();
}

Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    list.add(w.record("MbsActorType").set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE)
                 .set("bodyType", 0).set("eventSnippetID", -1).set("physicsMode", PhysicsMode::SIMPLE_PHYSICS));
    auto s = w.record("MbsSprite");
    s.set("id", HERO_SPRITE).set("atlasID", 1).set("name", "Hero").set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    anim.set("id", 0).set("name", "still").set("width", SIZE).set("height", SIZE).set("numFrames", 1)
        .set("across", 1).set("down", 1).set("originX", SIZE / 2).set("originY", SIZE / 2);
    anim.list("durations").add(100);
    list.add(s);
    w.setRoot(list);
    return w.finish();
}

Bytes sceneFile() {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", 1).set("name", "Drawn").set("width", W).set("height", H).set("tileWidth", TILE).set("tileHeight", TILE)
        .set("eventSnippetID", -1).set("depth", 1);
    s.list("layers").add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Main").set("order", 0)
                             .set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    auto actors = s.list("actorInstances");
    // Ten to a row: actor 99 stands at (560, 416), so with 16-pixel sprites the grid fits in the
    // 640 by 480 scene. The aid, 0 to 99, is the number by which Scene100 looks the actor up
    // again.
    for (int i = 0; i < ACTORS; ++i)
        actors.add().set("aid", i).set("id", HERO).set("x", 20 + (i % 10) * 60).set("y", 20 + (i / 10) * 44)
            .set("z", 0).set("scaleX", 1.0).set("scaleY", 1.0).set("customized", false);
    s.list("atlasMembers");
    w.setRoot(s);
    return w.finish();
}

// One empty tile layer.
Bytes tilesFile() {
    Bytes b;
    auto i32 = [&b](std::int32_t v) {
        // Most significant byte first: 16 becomes 00 00 00 10. i16 below keeps the same order,
        // with -1 as FF FF.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto i16 = [&b](int v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    i32(16);
    i32(0);
    i32(0);
    i16(0);
    i16(-1);
    i16(-1);
    // 20 by 15 tiles make 300, the size of the whole grid, written as 01 2C.
    i16((W / TILE) * (H / TILE));
    return b;
}

// Builds a complete game from in-memory files, starts it, and takes it down again in the
// destructor. Much of the engine's state is static, so two of these must not be alive at once.
class Scene100 {
public:
    Scene100(const std::string& backend, bool listeners) {
        app = std::make_unique<platform::Application>(backend);
        platform::WindowAttributes a;
        a.width = W;
        a.height = H;
        app->createWindow(a);
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", [] {
            MbsWriter w;
            w.setRoot(w.list("MbsSnippetDef"));
            return w.finish();
        }());
        assets.addBytes("assets/data/scene-1.mbs", sceneFile());
        assets.addBytes("assets/data/scene-1.scn", tilesFile());
        assets.addImage("assets/graphics/1x/sprite-11-0.png", BitmapData(SIZE, SIZE, true, 0xFFFF8000));
        testing::EngineHarness::Options o;
        o.width = W;
        o.height = H;
        // The harness is built without starting, so that the physics mode and the runtime are in
        // place before start() is called below.
        o.start = false;
        o.minimalGame = false;
        o.assets = &assets;
        o.initSceneID = 1;
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        GameRuntime::install();
        harness->start();
        // The default font has to be generated and stored before it can be fetched by name and
        // given to G, whose drawString the listeners call.
        DefaultFontGenerator::generateAndStoreDefaultFont();
        Engine& e = harness->engine();
        e.g->defaultFont->font = BitmapFont::fetch("default");
        for (int i = 0; i < ACTORS; ++i) {
            Actor* actor = e.actors->getActor(i);
            if (!actor) continue;
            // Counts the actors found, with or without listeners, so that run() can refuse to time
            // a scene that loaded only in part.
            ++drawing;
            if (!listeners) continue;
            actor->whenDrawingListeners.add([](G* g, double, double, ListenerList<G*, double, double>&) {
                g->fillColor = 0x00C000;
                g->fillRect(0, -6, 16, 4);
                // The fill colour stays set on G between calls, so it is changed before the second
                // rectangle. Drawn later, the red 10 pixels cover the left of the green 16 and
                // leave 6 green.
                g->fillColor = 0xC00000;
                g->fillRect(0, -6, 10, 4);
                g->strokeSize = 1;
                g->drawLine(0, 18, 16, 18);
                g->drawString("HP", 18, 0);
            });
        }
    }
    // The order matters: the harness goes before the static caches are reset, and the application
    // last, so that its window and GL context outlive both. Without the resets the next benchmark
    // in this process would start with this one's data, fonts and cached strings.
    ~Scene100() {
        GameRuntime::resetStatics();
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
        BitmapFont::resetStatics();
        G::resetStatics();
        app.reset();
    }
    void frame() {
        harness->frame(Engine::STEP_SIZE_DEFAULT);
        if (auto* r = app->renderer()) {
            r->render(*harness->stage, W, H);
            // Waits until the GL work is done; without it the frame's time could end with commands
            // merely queued.
            glFinish();
        }
    }
    int drawing = 0;
    std::unique_ptr<platform::Application> app;

private:
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
};

void run(benchmark::State& state, const std::string& backend, bool listeners = true) {
    Scene100 scene(backend, listeners);
    if (scene.drawing != ACTORS) {
        state.SkipWithError("the scene's actors did not load");
        return;
    }
    for (int i = 0; i < 20; ++i) scene.frame();  // strings cached, buffers grown
    // Read after the warm-up, so the counter holds only the steady state: 5000 allocations over
    // 1000 timed frames give 5 per frame.
    const long long before = allocations.load();
    for (auto _ : state) scene.frame();
    state.counters["allocsPerFrame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["cachedStrings"] = static_cast<double>(G::drawnStringCache.size());
    // Only a backend with a renderer reports these. They describe the last frame alone, whereas
    // allocsPerFrame is a mean over all timed frames.
    if (auto* renderer = scene.app->renderer()) {
        const auto& stats = renderer->lastFrameStats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["groups"] = stats.groups;
        state.counters["uploads"] = stats.uploads;
    }
}

void BM_DrawingFrame_Headless(benchmark::State& state) { run(state, "headless"); }
void BM_DrawingFrame_Offscreen(benchmark::State& state) { run(state, "offscreen"); }
// The same scene and actors without drawing listeners: what the drawing adds.
void BM_NoDrawingFrame_Headless(benchmark::State& state) { run(state, "headless", false); }
void BM_NoDrawingFrame_Offscreen(benchmark::State& state) { run(state, "offscreen", false); }

BENCHMARK(BM_DrawingFrame_Headless)->Unit(benchmark::kMicrosecond);
// Wall-clock time, because llvmpipe rasterises on worker threads, whose work the main thread's CPU
// time would leave out. The headless variants keep the default CPU time.
BENCHMARK(BM_DrawingFrame_Offscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NoDrawingFrame_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoDrawingFrame_Offscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
