#include "graphics/transitions/Transition.h"

#include <cmath>
#include <limits>

#include "utils/Numbers.h"

namespace velmora {

Transition::Transition(double seconds) : duration(seconds) {
    // A duration that is no number would never compare equal to 0 and
    // leave a bare transition running for ever: it is told and ends at once.
    if (numbers::refused("Transition", "", {seconds}, numbers::ANY, "the duration")) duration = 0;
    if (duration == 0) active = complete = true;
}

Transition::~Transition() = default;

int Transition::durationMs() const {
    double ms = duration * 1000;
    if (!(ms > 0)) return 0;  // also NaN
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

}  // namespace velmora
