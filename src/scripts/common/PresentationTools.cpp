/*
 * Wraps engine calls for creating actors, opening pages and stepping cinematics, so that callers
 * pass plain type numbers, layer names and percents.
 */
#include "scripts/common/PresentationTools.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"

namespace game {

velmora::Actor* createOnLayer(int typeID, double x, double y, const std::string& layerName) {
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) return nullptr;
    // The cast gives null for a layer of another class, and that null is passed on as the layer.
    auto* layer = dynamic_cast<velmora::Layer*>(engine->layers.getLayerByName(layerName));
    return velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(typeID), x, y, layer);
}

velmora::Actor* createInFront(int typeID, double x, double y) {
    return velmora::Script::createRecycledActor(velmora::Script::getActorType(typeID), x, y, 0);
}

void openAddress(const std::string& url, const std::string& who) {
    if (url.empty()) {
        platform::trace(who + ": no web address to open");
        return;
    }
    velmora::Script::openURLInBrowser(url);
}

double flicker(velmora::Actor* actor, int lowPercent, int highPercent, double seconds) {
    const int opacity = velmora::Script::randomInt(lowPercent, highPercent);
    // The draw comes before this test, so a percent is returned even when the actor is gone.
    // Drawing 40 fades to 0.4 and returns 40.
    if ((actor = liveActor(actor))) actor->fadeTo(opacity / 100.0, seconds);
    return opacity;
}

Value advancePhase() {
    // Increment first, so the phase read next already counts this step.
    sayToScene("Cine_Control", "_customBlock_IncrementPhase");
    return sayToScene("Cine_Control", "_customBlock_GetPhase");
}

}  // namespace game
