#pragma once
// The engine's one rule for the numbers it is handed, whoever hands them (a
// script, a behaviour, the engine itself): a number the engine cannot place,
// size, time, turn or move by (NaN, infinite, or beyond what the value's type
// holds) is refused with a trace naming the operation, and the operation
// changes nothing. The script API's conversions (behavior/ScriptNumbers.h)
// and every engine entry that takes such a number test it here.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Trace.h"
#include "utils/Value.h"

namespace velmora::numbers {

// The largest magnitude of each kind of value.
inline constexpr double ANY = std::numeric_limits<double>::max();
inline constexpr double INT = std::numeric_limits<int>::max();
inline constexpr double FLOAT = std::numeric_limits<float>::max();

// Finite and at most `limit` in magnitude (-0.0 is a number like 0).
inline bool usable(double v, double limit = ANY) { return std::isfinite(v) && std::fabs(v) <= limit; }

inline bool allUsable(std::initializer_list<double> values, double limit = ANY) {
    for (double v : values)
        if (!usable(v, limit)) return false;
    return true;
}

// Traces "<operation> refused[ for <subject>]: <what> <value> is not a
// number ..." for the first value that is not usable and answers true;
// answers false (no trace) when all are.
inline bool refused(std::string_view operation, std::string_view subject, std::initializer_list<double> values,
                    double limit, std::string_view what) {
    for (double v : values) {
        if (usable(v, limit)) continue;
        std::string line(operation);
        line += " refused";
        if (!subject.empty()) line += " for " + std::string(subject);
        line += ": " + std::string(what) + " " + Value::formatFloat(v) + " is not a finite number";
        if (limit < ANY && std::isfinite(v)) line += " within " + Value::formatFloat(limit);
        platform::trace(line);
        return true;
    }
    return false;
}

// A place (pixels) that an actor, region or camera can stand at: any finite
// number (places beyond the Int range are exact).
inline bool refusedPlace(std::string_view operation, std::string_view subject, std::initializer_list<double> values) {
    return refused(operation, subject, values, ANY, "the position");
}

}  // namespace velmora::numbers
