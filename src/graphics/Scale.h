#pragma once
// The asset scales: the sizes of image sets the game ships, "1x" to "4x".
// The five instances are shared; callers compare them by address or value.
#include <string>
#include <string_view>

namespace velmora {

class Scale {
public:
    explicit Scale(double value) : value(value) {}

    static const Scale _1X;
    static const Scale _1_5X;
    static const Scale _2X;
    static const Scale _3X;
    static const Scale _4X;

    // Exact names; anything else is the 1x scale.
    static const Scale* fromString(std::string_view text);
    // "1x" ... "4x" for the five values; empty for any other.
    std::string toString() const;

    double value;
};

}  // namespace velmora
