#pragma once
// TweenFloat: a tween of one Float value.
#include "utils/motion/TweenObject.h"

namespace velmora {

class TweenFloat : public TweenObject {
public:
    double startValue = 0;
    double endValue = 0;
    double value = 0;

    TweenFloat& tween(double start, double end, const EasingFunction* easing, int durationMs);
    void updateValue() override;
};

}  // namespace velmora
