/*
 * Gives the engine's hooks their single storage and a way to empty them all. A subsystem assigns
 * its function to a hook, and the engine calls through it from then on. The hooks are shared by
 * the whole process, so a function that one test installs stays in force for the next until
 * resetStatics runs.
 */
#include "engine/EngineSeams.h"

namespace velmora {

// Every hook starts empty. Calling an empty std::function throws std::bad_function_call, so a
// caller has to test the hook first and supply the neutral answer itself.
std::function<std::string()> EngineSeams::renderContextType;
std::function<void()> EngineSeams::glInitialize;
std::function<void()> EngineSeams::openGameData;
std::function<std::vector<std::pair<std::string, Value>>()> EngineSeams::gameModelAttributes;
std::function<std::vector<int>()> EngineSeams::activeAtlases;
std::function<bool(int)> EngineSeams::sceneExists;
std::function<void(Engine&, int)> EngineSeams::buildScene;
std::function<void(Engine&)> EngineSeams::cleanupScene;
std::function<ActorBase*(int)> EngineSeams::getActor;
std::function<Value(int)> EngineSeams::getRegion;
std::function<Value(int)> EngineSeams::getGroup;
std::function<bool(const Object&)> EngineSeams::isActorAlive;
std::function<bool(const Object&)> EngineSeams::isActorPaused;
std::function<void(bool)> EngineSeams::pauseActors;
std::function<void(double, double, double, double)> EngineSeams::setPhysicsScreenBounds;
std::function<void()> EngineSeams::stepPhysics;
std::function<void(double)> EngineSeams::updateRegions;
std::function<void(double)> EngineSeams::updateAnimations;
std::function<std::vector<ActorBase*>(double)> EngineSeams::updateActors;
std::function<void(ActorBase&)> EngineSeams::disableCollisions;
std::function<bool(double)> EngineSeams::updateTiles;
std::function<void(double, double, double)> EngineSeams::updateLayers;
std::function<void(double, double)> EngineSeams::placeLayers;
std::function<void()> EngineSeams::actorBookkeeping;
std::function<void(bool)> EngineSeams::drawTileLayers;
std::function<void()> EngineSeams::captureShader;

// Assigning nullptr also destroys the stored function with whatever it captured. A new hook needs
// a line here besides its declaration and its definition; without it, the old function would
// survive a reset.
void EngineSeams::resetStatics() {
    renderContextType = nullptr;
    glInitialize = nullptr;
    openGameData = nullptr;
    gameModelAttributes = nullptr;
    activeAtlases = nullptr;
    sceneExists = nullptr;
    buildScene = nullptr;
    cleanupScene = nullptr;
    getActor = nullptr;
    getRegion = nullptr;
    getGroup = nullptr;
    isActorAlive = nullptr;
    isActorPaused = nullptr;
    pauseActors = nullptr;
    setPhysicsScreenBounds = nullptr;
    stepPhysics = nullptr;
    updateRegions = nullptr;
    updateAnimations = nullptr;
    updateActors = nullptr;
    disableCollisions = nullptr;
    updateTiles = nullptr;
    updateLayers = nullptr;
    placeLayers = nullptr;
    actorBookkeeping = nullptr;
    drawTileLayers = nullptr;
    captureShader = nullptr;
}

}  // namespace velmora
