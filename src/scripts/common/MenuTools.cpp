/*
 * Finds a scene layer by name and starts its fade, doing nothing when no engine runs.
 */
#include "scripts/common/MenuTools.h"

#include "engine/Engine.h"
#include "platform/Trace.h"

namespace game::menus {

void fadeLayerTo(const std::string& layerName, double alpha, double seconds) {
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) return;
    velmora::RegularLayer* layer = engine->layers.getLayerByName(layerName);
    if (!layer) {
        platform::trace("No layer \"" + layerName + "\" to fade in this scene");
        return;
    }
    // The cast drops fractions of a millisecond: 0.2505 seconds becomes 250.
    layer->fadeTo(alpha, static_cast<int>(seconds * 1000));
}

}  // namespace game::menus
