/*
 * Looks up display blend modes by name in a constant table that is filled during static
 * initialization.
 */
#include "graphics/BlendModes.h"

namespace velmora {

using platform::display::BlendMode;

const std::map<std::string, BlendMode> BlendModes::stringBlendMap = {
    {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},     {"darken", BlendMode::DARKEN},
    {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
    {"invert", BlendMode::INVERT},     {"lighten", BlendMode::LIGHTEN}, {"multiply", BlendMode::MULTIPLY},
    {"normal", BlendMode::NORMAL},     {"overlay", BlendMode::OVERLAY}, {"screen", BlendMode::SCREEN},
    {"subtract", BlendMode::SUBTRACT},
};

std::optional<BlendMode> BlendModes::get(const std::string& name) {
    // The comparison is case-sensitive: "add" finds ADD, while "Add" gives no value, so the caller
    // has to choose its own fallback.
    auto it = stringBlendMap.find(name);
    if (it == stringBlendMap.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora
