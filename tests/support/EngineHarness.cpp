/*
 * Builds the world one engine test runs in and takes it down again. The engine, input, scripts,
 * tweens, configuration and game data keep class-level state, so the constructor first clears what
 * an earlier test left, then loads data, sets sizes, clock and seed, and builds the stage before
 * start() creates the engine. Afterwards frame() moves time on and dispatches, and the destructor
 * resets the shared state.
 */
#include "support/EngineHarness.h"

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Universal.h"
#include "input/Input.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Resource.h"
#include "models/scene/Scene.h"
#include "platform/MainThread.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/MinimalGame.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {
namespace {

void resetAll() {
    Input::resetStatics();
    Engine::resetStatics();
    Script::resetStatics();
    TweenManager::resetStatics();
    Config::resetStatics();
}

}  // namespace

EngineHarness::EngineHarness() : EngineHarness(Options{}) {}

EngineHarness::EngineHarness(Options options) : options_(options) {
    resetAll();
    if (options.minimalGame) {
        Data::resetStatics();
        GameModel::resetStatics();
        assets = std::make_unique<test::MemoryAssets>();
        addMinimalGame(*assets, options.width, options.height, options.sceneIDs, options.sceneBehaviorIDs);
        Data::load(*assets);
    }
    Config::stageWidth = options.width;
    Config::stageHeight = options.height;
    Config::initSceneID = options.initSceneID;
    // As the root view fits it without a scale mode.
    Universal::logicalWidth = options.width;
    Universal::logicalHeight = options.height;
    platform::Timer::setClock(clock.clock());
    Engine::seedRandom(options.seed);
    stage = std::make_shared<platform::display::Stage>(options.width, options.height);
    root = std::make_shared<platform::display::Sprite>();
    stage->addChild(root);
    // A plain pointer to an object the harness owns; the destructor resets the engine while the
    // stage member is still alive.
    Engine::stage = stage.get();
    if (options.start) start();
}

EngineHarness::~EngineHarness() {
    resetAll();
    Universal::logicalWidth = Universal::logicalHeight = 0;
    if (assets) {
        // The engine is gone: its scenes and resources go with the game data.
        GameModel::resetStatics();
        Data::resetStatics();
        assets.reset();
    }
    platform::Timer::setClock({});
}

Engine& EngineHarness::start() {
    // Data already read from the same source is kept. No data, or data from another source, causes
    // a load, so options.assets given here also replaces a minimal game.
    if (options_.assets && (!Data::current() || &Data::assets() != options_.assets)) Data::load(*options_.assets);
    Engine::engine = std::make_unique<Engine>(*root, nullptr, options_.recorder);
    return *Engine::engine;
}

void EngineHarness::frame(std::int64_t ms) {
    clock.advance(ms);
    // As the event loop does: what other threads finished runs before the frame.
    platform::MainThread::runPending();
    stage->dispatchEnterFrame();
}

void EngineHarness::run(std::int64_t ms, std::int64_t frameMs) {
    // Frames are whole, so time can overshoot: run(1000, 16) makes 63 frames and advances 1008 ms.
    // frameMs must be positive for the loop to end.
    for (std::int64_t t = 0; t < ms; t += frameMs) frame(frameMs);
}

}  // namespace velmora::testing
