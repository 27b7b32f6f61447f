/*
 * Converts blend modes to and from their names and stored integers. Both name lookups scan one
 * table of pairs, so the two directions cannot disagree.
 */
#include "platform/display/BlendMode.h"

#include <array>
#include <utility>

namespace platform::display {

namespace {
constexpr std::array<std::pair<BlendMode, std::string_view>, 15> kNames{{
    {BlendMode::ADD, "add"},
    {BlendMode::ALPHA, "alpha"},
    {BlendMode::DARKEN, "darken"},
    {BlendMode::DIFFERENCE, "difference"},
    {BlendMode::ERASE, "erase"},
    {BlendMode::HARDLIGHT, "hardlight"},
    {BlendMode::INVERT, "invert"},
    {BlendMode::LAYER, "layer"},
    {BlendMode::LIGHTEN, "lighten"},
    {BlendMode::MULTIPLY, "multiply"},
    {BlendMode::NORMAL, "normal"},
    {BlendMode::OVERLAY, "overlay"},
    {BlendMode::SCREEN, "screen"},
    {BlendMode::SHADER, "shader"},
    {BlendMode::SUBTRACT, "subtract"},
}};
}  // namespace

std::string_view blendModeName(BlendMode mode) {
    for (auto& [m, n] : kNames)
        if (m == mode) return n;
    // Reached only by a value that is missing from the table, such as an integer cast to BlendMode
    // unchecked.
    return "normal";
}

std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (auto& [m, n] : kNames)
        if (n == name) return m;
    return std::nullopt;
}

std::optional<BlendMode> blendModeFromInt(int value) {
    // The enumerators fill 0 to 14 without gaps, so this range test makes the cast valid; a new
    // mode must raise the bound.
    if (value < 0 || value > 14) return std::nullopt;
    return static_cast<BlendMode>(value);
}

}  // namespace platform::display
