#pragma once
// EasingFunction: an easing curve maps a tween's progress rate t (0 to 1) to
// the fraction of the way from the start value to the end value. Curves are
// stateless; the shared instances live in Easing. A curve is defined for any
// t (values outside 0..1 are not clamped; some curves guard their domain).
#include "utils/Object.h"

namespace velmora {

class EasingFunction : public Object {
public:
    constexpr EasingFunction() noexcept = default;
    // The curve; the base curve is 0 everywhere.
    virtual double calculate(double t) const;
    // The entry used when a curve is called by name: calculate(t).
    double apply(double t) const { return calculate(t); }
};

// The constants of the curves.
struct EasingConstants {
    static constexpr double PI = 3.141592653589793;
    static constexpr double PI_H = 1.5707963267948966;
    static constexpr double LN_2 = 0.6931471805599453;
    static constexpr double LN_2_10 = 6.931471805599453;
    static constexpr double overshoot = 1.70158;
    static constexpr double amplitude = 1.0;
    static constexpr double period = 0.0003;
};

}  // namespace velmora
