// Whole frames of the game over its built content: the application's frame
// (engine step, input, audio update, drawing) with an injected clock that
// advances one 10 ms engine step per frame. On the headless backend the frame
// is the engine's logic and the display tree's upkeep; on the offscreen
// backend (EGL surfaceless, Mesa llvmpipe here) it also renders the tree, and
// each frame ends with glFinish so that the GL work is counted.
// Scenes: the start-up scene and a board (background layers, a tile layer,
// the board's actors and scene behaviours); the board in play runs the
// game's behaviours past the intro and the memorisation, as a player sees it. Run from anywhere: the program
// works in the build tree where the content builder put the game's data.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/gl/Renderer.h"
#include "platform/media/AudioSystem.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"
#include "support/GameRun.h"
#include "scripts/GameClasses.h"
#include "scripts/common/GameTools.h"

// Every C++ allocation of the program is counted, so that a frame's
// allocations show next to its time.
namespace {
std::atomic<long long> allocations{0};
}

// g++ sees the free() of a pointer that came from "new"; here both are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace velmora;

// The game's behaviour classes are registered before the engine starts, so
// that every scene runs with its behaviours, as in the game itself.
const char* runDirWithGameClasses() {
    game::registerGameClasses();
    return TOVAKI_RUN_DIR;
}

class Game {
public:
    explicit Game(const std::string& backend)
        : run(runDirWithGameClasses(), backend, Engine::STEP_SIZE_DEFAULT),
          gl(backend == "offscreen") {}
    void frame() {
        run.frame(Engine::STEP_SIZE_DEFAULT);
        if (gl) glFinish();
    }
    // Switches to `scene` and lets its entrance settle (tweens, first animations).
    bool enter(int scene) {
        if (!Engine::engine) return false;
        if (Engine::engine->scene && Engine::engine->scene->ID != scene) Engine::engine->switchScene(scene);
        for (int i = 0; i < 200; ++i) frame();
        return Engine::engine->scene && Engine::engine->scene->ID == scene;
    }

private:
    velmora::testing::GameRun run;
    bool gl = false;
};

void run(benchmark::State& state, const std::string& backend, int scene) {
    Game game(backend);
    if (!game.enter(scene)) {
        state.SkipWithError(("scene " + std::to_string(scene) + " did not load").c_str());
        return;
    }
    const long long before = allocations.load();
    for (auto _ : state) game.frame();
    state.counters["allocsPerFrame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    if (auto* renderer = ApplicationMain::app->renderer()) {
        const auto& stats = renderer->lastFrameStats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["quads"] = stats.quads;
        state.counters["triangles"] = stats.triangles;
        state.counters["groups"] = stats.groups;
        state.counters["uploads"] = stats.uploads;
    }
}

// The start-up (loader) scene and the board of level 5.
constexpr int startupScene = 4;
constexpr int boardScene = 145;
constexpr int firstBoard = 140;

// Board 0 with its behaviours, intro confirmed (buttons, gauge and help
// button placed) and memorisation over: the fixed step of a board being
// played (one core, headless).
void BM_BoardInPlay_Headless(benchmark::State& state) {
    Game game("headless");
    Engine::seedRandom(1);
    if (!game.enter(firstBoard)) {
        state.SkipWithError("board 0 did not load");
        return;
    }
    // The level's help page counts as seen, so that the memorisation follows the OK.
    Script::setGameAttribute("MaxHelpR", Value(0.0));
    // The OK button as the player presses it: the intro character hears it too
    // and places the board's buttons and the syringe gauge.
    game::say(game::lastLiveActorOfType(101), "ActorEvents_101", "_customBlock_ActivateButton");
    for (int i = 0; i < 800; ++i) game.frame();
    if (game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) == false) {
        state.SkipWithError("the memorisation did not end");
        return;
    }
    if (!game::lastLiveActorOfType(453) || !game::lastLiveActorOfType(163)) {
        state.SkipWithError("the intro character placed no gauge or buttons");
        return;
    }
    for (auto _ : state) game.frame();
}

void BM_StartupFrame_Headless(benchmark::State& state) { run(state, "headless", startupScene); }
void BM_BoardFrame_Headless(benchmark::State& state) { run(state, "headless", boardScene); }
void BM_StartupFrame_Offscreen(benchmark::State& state) { run(state, "offscreen", startupScene); }
void BM_BoardFrame_Offscreen(benchmark::State& state) { run(state, "offscreen", boardScene); }

BENCHMARK(BM_StartupFrame_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrame_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardInPlay_Headless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupFrame_Offscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BoardFrame_Offscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
