#pragma once
// TweenFloat2: two Float values moved together by one curve.
#include "utils/motion/TweenObject.h"

namespace velmora {

class TweenFloat2 : public TweenObject {
public:
    double startValue1 = 0;
    double endValue1 = 0;
    double value1 = 0;
    double startValue2 = 0;
    double endValue2 = 0;
    double value2 = 0;

    // Note the order: both values of the first pair, then of the second.
    TweenFloat2& tween(double start1, double end1, double start2, double end2, const EasingFunction* easing,
                       int durationMs);
    void updateValue() override;
};

}  // namespace velmora
