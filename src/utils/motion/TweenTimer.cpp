/*
 * Counts time only: the inherited empty updateValue never consults the curve.
 */
#include "utils/motion/TweenTimer.h"

#include "utils/motion/Easing.h"

namespace velmora {

TweenTimer& TweenTimer::tween(int durationMs) {
    _tween(Easing::linear, durationMs);
    return *this;
}

}  // namespace velmora
