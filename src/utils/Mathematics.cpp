/*
 * Rounds by adding half away from zero and truncating: -2.5 becomes -3.
 */
#include "utils/Mathematics.h"

#include <cmath>
#include <limits>

namespace velmora {

int Mathematics::round(double value) {
    if (std::isnan(value) || value == 0) return 0;
    double r = value > 0 ? value + 0.5 : value - 0.5;
    // Clamped before the cast, which is undefined for values outside int.
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace velmora
