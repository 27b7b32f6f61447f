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
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Trace.h"
#include "utils/TextError.h"
#include "utils/Value.h"

namespace velmora::numbers {

// The largest magnitude of each kind of value.
inline constexpr double ANY = std::numeric_limits<double>::max();
inline constexpr double INT = std::numeric_limits<int>::max();
inline constexpr double FLOAT = std::numeric_limits<float>::max();

// Finite and at most `limit` in magnitude (-0.0 is a number like 0). A
// bound of a signed type is not symmetric (the smallest Int is one more in
// magnitude than the largest): test a value against its type with fitsIn.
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

// Whether a value stands for a T: finite, and for a whole type its whole
// part inside the type's own range (both bounds taken: -2147483648 is an
// Int, -1 no unsigned number), for a float at most the largest float.
// Tested on the whole part because a conversion to a whole type truncates;
// the bounds are compared as doubles, which hold them exactly (a 64-bit
// type's highest is not a double: its power of two above is).
template <class T>
bool fitsIn(double v) {
    static_assert(std::is_arithmetic_v<T>);
    if (!std::isfinite(v)) return false;
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max());
    } else {
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double above = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        const double whole = std::trunc(v);
        return whole >= lowest && whole < above;
    }
}

// The name of T's kind in a refusal ("an Int", "a float"...).
template <class T>
const char* kindName() {
    if constexpr (std::is_floating_point_v<T>) return sizeof(T) == sizeof(float) ? "a float" : "a number";
    else if constexpr (std::is_unsigned_v<T>) return "an unsigned whole number of its size";
    else if constexpr (sizeof(T) == 4) return "an Int";
    else return "a whole number of its size";
}

// Traces "<operation> refused[ for <subject>]: <what> <value> is not ..."
// for the first value that does not stand for a T and answers true; false
// (no trace) when all do.
template <class T>
bool refusedAs(std::string_view operation, std::string_view subject, std::initializer_list<double> values,
               std::string_view what) {
    for (double v : values) {
        if (fitsIn<T>(v)) continue;
        std::string line(operation);
        line += " refused";
        if (!subject.empty()) line += " for " + std::string(subject);
        line += ": " + std::string(what) + " " + Value::formatFloat(v) + " is not " + kindName<T>();
        platform::trace(line);
        return true;
    }
    return false;
}

// A number handed by name (a field, an argument, an entry of a map or list
// given to an engine class) as the T it becomes: an Int, a Float or text
// spelling a number (null reads 0, a Bool 0 or 1). A value that spells no
// number, or one that does not stand for a T (NaN, infinite, beyond T's
// range), raises a text error naming the member, so that nothing is
// called or written with it.
template <class T>
T numberFrom(const Value& v, std::string_view member) {
    const std::optional<double> d = v.number();
    if (!d) throw TextError(std::string(member) + " refused: " + v.toString() + " is not a number");
    if (!fitsIn<T>(*d))
        throw TextError(std::string(member) + " refused: " + Value::formatFloat(*d) + " is not " + kindName<T>());
    if constexpr (std::is_floating_point_v<T>) return static_cast<T>(*d);
    else if constexpr (std::is_same_v<T, bool>) return *d != 0;
    else return static_cast<T>(std::trunc(*d));
}

// A place (pixels) that an actor, region or camera can stand at: any finite
// number (places beyond the Int range are exact).
inline bool refusedPlace(std::string_view operation, std::string_view subject, std::initializer_list<double> values) {
    return refused(operation, subject, values, ANY, "the position");
}

}  // namespace velmora::numbers
