#pragma once
// Whole numbers of drawing pixels as an Int where a place may lie beyond the
// Int range (a camera following an actor far away): truncated toward zero
// and saturated at the range's ends instead of an undefined conversion.
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora::intrange {

// Truncation toward zero, saturated to the Int range; NaN gives 0.
inline std::int32_t truncate(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

}  // namespace velmora::intrange
