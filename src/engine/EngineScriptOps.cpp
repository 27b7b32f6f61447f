// The engine operations that the script API reaches and that have no other
// home in the engine: actor creation by layer order, the scene's regions and
// groups by the script's arguments, the running scene, and the end of the game.
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/resource/ActorType.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"
#include "platform/Application.h"
#include "platform/Trace.h"

namespace velmora {

namespace {

// Hands out a borrowed pointer that stays with the engine's own smart pointer, or null after a
// trace that starts with the operation's name. Each caller here tests the result before using it.
ActorRegistry* registryFor(const Engine& engine, const char* operation) {
    ActorRegistry* actors = engine.actors.get();
    if (!actors) platform::trace(std::string(operation) + " refused: no scene is running");
    return actors;
}

// Works as registryFor does, for the operations that create or remove a region. isInRegion and
// getAllRegions read the member directly, because the first has its own trace text and the second
// has none.
RegionRegistry* regionsFor(const Engine& engine, const char* operation) {
    RegionRegistry* regions = engine.regions.get();
    if (!regions) platform::trace(std::string(operation) + " refused: no scene is running");
    return regions;
}

}  // namespace

Layer* Engine::getLayerByOrder(int order) const { return layers.getLayerByOrder(order); }

// The type is tested before the registry, so a call that lacks both traces only the type.
Actor* Engine::createActorOfType(ActorType* type, double x, double y, int layerOrder) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    ActorRegistry* actors = registryFor(*this, "createActor");
    if (!actors) return nullptr;
    // An order that matches no layer is not refused here: the registry then receives -1 in place
    // of a layer ID.
    Layer* layer = getLayerByOrder(layerOrder);
    return actors->createActorOfType(type, x, y, layer ? layer->ID : -1);
}

// Turns the layer order into an ID, leaves the work to getRecycledActorOfTypeOnLayer, and then
// brings the actor into line with a paused engine.
Actor* Engine::getRecycledActorOfType(ActorType* type, double x, double y, int layerOrder) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    // Tested here as well as in the layer variant, so that a refusal is traced once, under this
    // operation's name, and the layer lookup is skipped.
    if (!registryFor(*this, "createRecycledActor")) return nullptr;
    Layer* layer = getLayerByOrder(layerOrder);
    Actor* actor = getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1);
    // An actor handed out while the engine is paused is paused as well, with its drawing matrix
    // updated first. The layer variant contains no such step itself.
    if (actor && paused) {
        actor->updateDrawingMatrix();
        actor->pause();
    }
    return actor;
}

// Takes a layer ID, not an order, and gives it to the registry as it stands, including the -1 that
// stands for no matching layer.
Actor* Engine::getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    ActorRegistry* actors = registryFor(*this, "createRecycledActorOnLayer");
    return actors ? actors->getRecycledActorOfTypeOnLayer(type, x, y, layerID) : nullptr;
}

// Passes on the order itself, unlike createActorOfType: an ID looked up now would come from the
// engine's present layers, not from those of the next scene.
void Engine::createActorInNextScene(ActorType* type, double x, double y, int layerOrder) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return;
    }
    if (ActorRegistry* actors = registryFor(*this, "createActorInNextScene"))
        actors->createActorInNextSceneByOrder(type, x, y, layerOrder);
}

// A null actor is ignored without a trace, while a missing registry is traced.
void Engine::recycleActor(Actor* actor) {
    if (!actor) return;
    if (ActorRegistry* actors = registryFor(*this, "recycleActor")) actors->recycleActor(actor);
}

std::vector<Actor*> Engine::getActorsOfType(const ActorType* type) const {
    if (!type) {
        platform::trace("Error: getActorsOfType was passed a null type");
        return {};
    }
    // The member needs this-> because the local pointer has the same name, and within its own
    // initialiser the plain name would already mean the local.
    ActorRegistry* actors = this->actors.get();
    return actors ? actors->getActorsOfType(type) : std::vector<Actor*>{};
}

// Having no registry is an ordinary answer here: the list is empty and nothing is traced.
std::vector<Actor*> Engine::getAllActors() const {
    ActorRegistry* actors = this->actors.get();
    return actors ? actors->liveActors() : std::vector<Actor*>{};
}

Group* Engine::getGroupByName(const std::string& name) const {
    ActorRegistry* actors = this->actors.get();
    return actors ? actors->getGroupByName(name) : nullptr;
}

Region* Engine::createBoxRegion(double x, double y, double width, double height) {
    RegionRegistry* regions = regionsFor(*this, "createBoxRegion");
    return regions ? regions->createBoxRegion(x, y, width, height) : nullptr;
}

Region* Engine::createCircularRegion(double x, double y, double radius) {
    RegionRegistry* regions = regionsFor(*this, "createCircularRegion");
    return regions ? regions->createCircularRegion(x, y, radius) : nullptr;
}

void Engine::removeRegion(int id) {
    if (RegionRegistry* regions = regionsFor(*this, "removeRegion")) regions->removeRegion(id);
}

bool Engine::isInRegion(const Actor* actor, const Region* region) const {
    RegionRegistry* regions = this->regions.get();
    // Without a registry the answer is false, so a caller cannot tell this case from an actor
    // outside the region except by the trace.
    if (!regions) {
        platform::trace("Region does not exist.");
        return false;
    }
    return regions->isInRegion(actor, region);
}

// Gathers plain pointers in the order in which the registry iterates, leaving out empty entries.
// The registry's smart pointers keep the ownership, so an entry in this list does not keep its
// region alive.
std::vector<Region*> Engine::getAllRegions() const {
    std::vector<Region*> out;
    if (RegionRegistry* regions = this->regions.get())
        for (const auto& [id, region] : regions->getRegions())
            if (region) out.push_back(region.get());
    return out;
}

// The pointer may be set while no scene counts as loaded, so sceneLoaded decides whether callers
// get to see it.
Scene* Engine::getScene() const { return sceneLoaded ? scene : nullptr; }

void Engine::exitGame() {
    // The loop ends after the frame in which the game asked, so every
    // listener of this frame still runs and the application shuts down in order.
    platform::Application* app = platform::Application::current();
    if (!app) {
        platform::trace("exitGame: no application is running, nothing to end");
        return;
    }
    platform::trace("exitGame: the game ends after this frame");
    app->exit(0);
}

}  // namespace velmora
