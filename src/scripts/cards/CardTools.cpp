/*
 * Helpers over the engine's static pointer that tolerate a missing engine, actor or task, giving
 * null, -1 or no action.
 */
#include "scripts/cards/CardTools.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "models/scene/Layer.h"
#include "utils/TimedTask.h"

namespace game {

velmora::Layer* layerNamed(const std::string& name) {
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) return nullptr;
    // A layer found under that name but of another type fails the cast and falls through to the
    // top layer.
    if (auto* layer = dynamic_cast<velmora::Layer*>(engine->layers.getLayerByName(name))) return layer;
    return engine->layers.topLayer;
}

int typeIdOf(velmora::Actor* actor) { return actor ? actor->typeID : -1; }

Value actorTypeValue(int id) { return velmora::Script::getActorType(id); }

void moveToLayerNamed(velmora::Actor* actor, const std::string& name) {
    if (!(actor = liveActor(actor))) return;
    if (velmora::Layer* layer = layerNamed(name)) actor->moveToLayer(layer);
}

void cancelTask(const std::weak_ptr<velmora::TimedTask>& task) {
    // The weak pointer does not keep the task alive; once released, there is nothing left to mark.
    if (auto t = task.lock()) t->done = true;
}

}  // namespace game
