#include "graphics/transitions/Transition.h"

#include <cmath>
#include <limits>

namespace velmora {

Transition::Transition(double seconds) : duration(seconds) {
    if (seconds == 0) active = complete = true;
}

Transition::~Transition() = default;

int Transition::durationMs() const {
    double ms = duration * 1000;
    if (!(ms > 0)) return 0;  // also NaN
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

}  // namespace velmora
