#include "utils/motion/TweenFloat.h"

#include "utils/Numbers.h"

namespace velmora {

TweenFloat& TweenFloat::tween(double start, double end, const EasingFunction* curve, int durationMs) {
    // A tween between numbers that are none would hand them to what it moves.
    if (numbers::refused("tween", "", {start, end}, numbers::ANY, "the value")) return *this;
    startValue = start;
    endValue = end;
    value = start;
    _tween(curve, durationMs);
    return *this;
}

void TweenFloat::updateValue() { value = lerp(easing->calculate(rate()), startValue, endValue); }

}  // namespace velmora
