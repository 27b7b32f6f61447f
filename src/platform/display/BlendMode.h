#pragma once
#include <optional>
#include <string_view>

namespace platform::display {

// Blend modes of display objects. The numeric values are stable: game data
// and scripts carry them as integers.
enum class BlendMode : int {
    ADD = 0,
    ALPHA = 1,
    DARKEN = 2,
    DIFFERENCE = 3,
    ERASE = 4,
    HARDLIGHT = 5,
    INVERT = 6,
    LAYER = 7,
    LIGHTEN = 8,
    MULTIPLY = 9,
    NORMAL = 10,
    OVERLAY = 11,
    SCREEN = 12,
    SHADER = 13,
    SUBTRACT = 14,
};

// "normal", "add", ... as the display list names them.
std::string_view blendModeName(BlendMode mode);
// The mode of an exact lower-case name, or nothing.
std::optional<BlendMode> blendModeFromName(std::string_view name);
// The mode of a stored integer, or nothing when it names no mode.
std::optional<BlendMode> blendModeFromInt(int value);

}  // namespace platform::display
