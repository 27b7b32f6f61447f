/*
 * Finds a layer of the running scene by name and starts an alpha fade on it, returning false when
 * no scene runs or the layer is missing.
 */
#include "scripts/common/SceneLayerFade.h"

#include <cmath>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "platform/Trace.h"

namespace game {

bool SceneLayerFade::fade(const std::string& layerName, double alpha, double seconds) {
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) return false;
    velmora::RegularLayer* layer = layerName.empty() ? nullptr : engine->layers.getLayerByName(layerName, false);
    if (!layer) {
        // Once per name: the faders issue their fade on every step.
        if (reported_.insert(layerName).second)
            platform::trace(owner_ + ": " +
                            (layerName.empty() ? std::string("no layer name is set")
                                               : "the scene has no layer named \"" + layerName + "\"") +
                            "; no layer is faded");
        return false;
    }
    // Seconds become whole milliseconds: 0.25 gives 250. A negative, NaN or infinite duration
    // becomes 0, which also keeps the cast to int away from non-finite values.
    const double ms = std::isfinite(seconds) && seconds > 0 ? std::round(seconds * 1000) : 0;
    layer->fadeTo(alpha, static_cast<int>(ms));
    return true;
}

}  // namespace game
