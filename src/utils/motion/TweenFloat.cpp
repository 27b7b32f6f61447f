#include "utils/motion/TweenFloat.h"

namespace velmora {

TweenFloat& TweenFloat::tween(double start, double end, const EasingFunction* curve, int durationMs) {
    startValue = start;
    endValue = end;
    value = start;
    _tween(curve, durationMs);
    return *this;
}

void TweenFloat::updateValue() { value = lerp(easing->calculate(rate()), startValue, endValue); }

}  // namespace velmora
