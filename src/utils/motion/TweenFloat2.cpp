/*
 * Moves two values in step: calculate runs once per update and both lerps share its result, so a
 * curve that overshoots carries both alike.
 */
#include "utils/motion/TweenFloat2.h"

#include "utils/Numbers.h"

namespace velmora {

TweenFloat2& TweenFloat2::tween(double start1, double end1, double start2, double end2, const EasingFunction* curve,
                                int durationMs) {
    // Checked before any assignment, so refused numbers leave a running tween as it was.
    if (numbers::refused("tween", "", {start1, end1, start2, end2}, numbers::ANY, "the value")) return *this;
    startValue1 = start1;
    endValue1 = end1;
    value1 = start1;
    startValue2 = start2;
    endValue2 = end2;
    value2 = start2;
    _tween(curve, durationMs);
    return *this;
}

void TweenFloat2::updateValue() {
    double r = easing->calculate(rate());
    value1 = lerp(r, startValue1, endValue1);
    value2 = lerp(r, startValue2, endValue2);
}

}  // namespace velmora
