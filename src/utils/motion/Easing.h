#pragma once
// Easing: the 45 shared easing curves (linear, and the In, Out, InOut and
// OutIn forms of sine, quadratic, cubic, quartic, quintic, exponential,
// circular, bounce, back, elastic and warp). They live for the whole process;
// a game reload keeps them.
#include <string_view>
#include <utility>
#include <vector>

#include "utils/motion/EasingFunction.h"

namespace velmora {

class Easing {
public:
    static EasingFunction* const linear;
    static EasingFunction* const sineIn;
    static EasingFunction* const sineOut;
    static EasingFunction* const sineInOut;
    static EasingFunction* const sineOutIn;
    static EasingFunction* const quadIn;
    static EasingFunction* const quadOut;
    static EasingFunction* const quadInOut;
    static EasingFunction* const quadOutIn;
    static EasingFunction* const cubicIn;
    static EasingFunction* const cubicOut;
    static EasingFunction* const cubicInOut;
    static EasingFunction* const cubicOutIn;
    static EasingFunction* const quartIn;
    static EasingFunction* const quartOut;
    static EasingFunction* const quartInOut;
    static EasingFunction* const quartOutIn;
    static EasingFunction* const quintIn;
    static EasingFunction* const quintOut;
    static EasingFunction* const quintInOut;
    static EasingFunction* const quintOutIn;
    static EasingFunction* const expoIn;
    static EasingFunction* const expoOut;
    static EasingFunction* const expoInOut;
    static EasingFunction* const expoOutIn;
    static EasingFunction* const circIn;
    static EasingFunction* const circOut;
    static EasingFunction* const circInOut;
    static EasingFunction* const circOutIn;
    static EasingFunction* const bounceIn;
    static EasingFunction* const bounceOut;
    static EasingFunction* const bounceInOut;
    static EasingFunction* const bounceOutIn;
    static EasingFunction* const backIn;
    static EasingFunction* const backOut;
    static EasingFunction* const backInOut;
    static EasingFunction* const backOutIn;
    static EasingFunction* const elasticIn;
    static EasingFunction* const elasticOut;
    static EasingFunction* const elasticInOut;
    static EasingFunction* const elasticOutIn;
    static EasingFunction* const warpOut;
    static EasingFunction* const warpIn;
    static EasingFunction* const warpInOut;
    static EasingFunction* const warpOutIn;

    // The curve of that field name ("quadIn"...), or nullptr.
    static EasingFunction* byName(std::string_view name);
    // Every curve with its field name, in declaration order.
    static const std::vector<std::pair<std::string_view, EasingFunction*>>& all();
};

}  // namespace velmora
