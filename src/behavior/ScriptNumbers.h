#pragma once
// Checks of the numbers scripts hand to the engine, on the engine's one rule
// (utils/Numbers.h). A script number may be
// NaN, infinite or far beyond the Int range; none of these may reach an
// integer conversion (undefined behaviour) or a physics or sound call.
// Non-finite values are refused with a trace naming the operation and the
// argument; finite values beyond the Int range are clamped into it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/Trace.h"
#include "utils/Numbers.h"
#include "utils/Value.h"

namespace velmora::scriptnumbers {

inline std::optional<double> finite(double v, const char* operation, const char* argument) {
    if (numbers::usable(v)) return v;
    platform::trace(std::string(operation) + " refused: " + argument + " is " + Value::formatFloat(v));
    return std::nullopt;
}

// A whole number (truncated toward zero) inside the Int range.
inline std::optional<int> toInt(double v, const char* operation, const char* argument) {
    if (!finite(v, operation, argument)) return std::nullopt;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (v < lo || v > hi) {
        platform::trace(std::string(operation) + ": " + argument + " " + Value::formatFloat(v) +
                        " is beyond the Int range and was clamped");
        return static_cast<int>(v < lo ? lo : hi);
    }
    return static_cast<int>(std::trunc(v));
}

// Seconds that become whole milliseconds, sign kept: non-finite refused,
// then clamped to what an Int of milliseconds holds either way.
inline std::optional<double> signedSeconds(double v, const char* operation, const char* argument = "the duration") {
    if (!finite(v, operation, argument)) return std::nullopt;
    // Whole seconds: their milliseconds stay inside the Int range after rounding.
    constexpr double most = std::numeric_limits<std::int32_t>::max() / 1000;
    if (std::fabs(v) > most) {
        platform::trace(std::string(operation) + ": " + argument + " " + Value::formatFloat(v) +
                        " s is too long and was clamped");
        return v < 0 ? -most : most;
    }
    return v;
}

// The duration of a tween, in whole milliseconds (truncated), the sign
// kept. One rule for every tween a script starts: a negative duration
// reaches the tween as it is, and the tween ends at its first step, so the
// value keeps still until the next step and then lands on the target (as a
// zero duration would not: that one lands inside the call). Non-finite
// refused, huge values clamped.
inline std::optional<int> tweenMilliseconds(double v, const char* operation, const char* argument = "the duration") {
    auto s = signedSeconds(v, operation, argument);
    if (!s) return std::nullopt;
    return static_cast<int>(*s * 1000);
}

// Seconds that become whole milliseconds: non-finite refused, then clamped
// to 0 .. the longest Int of milliseconds.
inline std::optional<double> seconds(double v, const char* operation, const char* argument = "the duration") {
    if (v < 0 && std::isfinite(v)) return 0.0;
    return signedSeconds(v, operation, argument);
}

// Pixel coordinates kept to what an Int of pixels holds.
inline std::optional<double> pixels(double v, const char* operation, const char* argument) {
    if (!finite(v, operation, argument)) return std::nullopt;
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    if (std::fabs(v) > most) {
        platform::trace(std::string(operation) + ": " + argument + " " + Value::formatFloat(v) +
                        " is beyond the Int range and was clamped");
        return v < 0 ? -most : most;
    }
    return v;
}

}  // namespace velmora::scriptnumbers
