#include "support/EngineHarness.h"

#include "behavior/BehaviorSeams.h"
#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/EngineSeams.h"
#include "engine/Universal.h"
#include "input/Input.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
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
    EngineSeams::resetStatics();
    BehaviorSeams::resetStatics();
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
    Engine::stage = stage.get();
    if (options.start) start();
}

EngineHarness::~EngineHarness() {
    resetAll();
    Universal::logicalWidth = Universal::logicalHeight = 0;
    EngineSeams::resetStatics();
    BehaviorSeams::resetStatics();
    platform::Timer::setClock({});
}

Engine& EngineHarness::start() {
    Engine::engine = std::make_unique<Engine>(*root);
    return *Engine::engine;
}

void EngineHarness::frame(std::int64_t ms) {
    clock.advance(ms);
    stage->dispatchEnterFrame();
}

void EngineHarness::run(std::int64_t ms, std::int64_t frameMs) {
    for (std::int64_t t = 0; t < ms; t += frameMs) frame(frameMs);
}

}  // namespace velmora::testing
