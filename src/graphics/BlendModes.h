#pragma once
// Blend-mode names stored with scene layers in the game data, turned into
// display blend modes.
#include <map>
#include <optional>
#include <string>

#include "platform/display/BlendMode.h"

namespace velmora {

class BlendModes {
public:
    // Every named mode but layer and shader, which have no name in the data.
    static const std::map<std::string, platform::display::BlendMode> stringBlendMap;

    // The mode of the exact name; nothing when the name is not in the map.
    static std::optional<platform::display::BlendMode> get(const std::string& name);
};

}  // namespace velmora
