#include "engine/Engine.h"

namespace velmora {

int Engine::STEP_SIZE = STEP_SIZE_DEFAULT;
double Engine::physicsScale = 10.0;
double Engine::SCALE = 1.0;
std::string Engine::IMG_BASE = "1x";
double Engine::screenScaleX = 1.0;
double Engine::screenScaleY = 1.0;
bool Engine::DEBUG_DRAW = false;
bool Engine::NO_PHYSICS = false;
platform::display::Stage* Engine::stage = nullptr;
std::unique_ptr<Engine> Engine::engine;
Engine::Factory Engine::factory;

void Engine::resetStatics() {
    engine.reset();
    STEP_SIZE = STEP_SIZE_DEFAULT;
    physicsScale = 10.0;
    SCALE = 1.0;
    IMG_BASE = "1x";
    screenScaleX = 1.0;
    screenScaleY = 1.0;
    DEBUG_DRAW = false;
    NO_PHYSICS = false;
    stage = nullptr;
}

}  // namespace velmora
