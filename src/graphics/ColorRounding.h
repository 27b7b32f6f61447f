#pragma once
// Arithmetic shared by the colour classes: rounding half away from zero into
// a 32-bit Int that saturates instead of overflowing, clamping to 0..1, and
// shifts of packed colours done on the unsigned bits so that every shift is
// defined.
#include <cmath>
#include <cstdint>
#include <limits>

#include "utils/IntRange.h"

namespace velmora::colorint {

// Truncation toward zero, saturated to the Int range; NaN gives 0.
inline std::int32_t toInt(double x) { return intrange::truncate(x); }

// Half away from zero: 0.5 -> 1, -0.5 -> -1.
inline std::int32_t round(double x) {
    if (x > 0) return toInt(x + 0.5);
    if (x < 0) return toInt(x - 0.5);
    return 0;
}

// Limits x to 0..1; NaN counts 0.
inline double clamp01(double x) {
    if (!(x > 0)) return 0;
    return x > 1 ? 1 : x;
}

inline std::int32_t shl(std::int32_t v, int n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
}

// The unsigned shift ">>>".
inline std::int32_t ushr(std::int32_t v, int n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) >> n);
}

inline std::int32_t bits(std::uint32_t v) { return static_cast<std::int32_t>(v); }

}  // namespace velmora::colorint
