/*
 * Sets up a scene layer as a display sprite and runs its alpha fades through one tween that the
 * layer owns.
 */
#include "models/scene/RegularLayer.h"

#include <cmath>

#include "platform/Trace.h"

namespace velmora {

RegularLayer::RegularLayer(int ID_, std::string layerName_, int order_, double scrollFactorX_, double scrollFactorY_,
                           double opacity_, platform::display::BlendMode blendMode)
    : ID(ID_), layerName(std::move(layerName_)), order(order_), scrollFactorX(scrollFactorX_), scrollFactorY(scrollFactorY_) {
    setAlpha(opacity_);
    setBlendMode(blendMode);
    // Uses the member, because layerName_ was already moved from in the initialiser list.
    setName(layerName);
}

void RegularLayer::fadeTo(double alpha_, int durationMs, const EasingFunction* easing) {
    // Refused before the tween is touched, so a fade already running carries on.
    if (!std::isfinite(alpha_)) {
        platform::trace("Layer " + layerName + ": fade to an alpha that is not a finite number refused");
        return;
    }
    if (!alphaTween) {
        alphaTween = std::make_unique<TweenFloat>();
        // Set once, when the tween is made; later fades reuse this callback.
        alphaTween->doOnUpdate([this] { setAlpha(alphaTween->value); });
    }
    // One millisecond finishes at the next step rather than inside this call.
    alphaTween->tween(alpha(), alpha_, easing, durationMs > 0 ? durationMs : 1);
}

}  // namespace velmora
