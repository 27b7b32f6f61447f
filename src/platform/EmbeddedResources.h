#pragma once
// Data compiled into the executable (see VELMORA_EMBEDDED_FILES in
// src/platform/CMakeLists.txt), read by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EmbeddedResources {
public:
    // The bytes of the named resource; nullopt when nothing of that name is embedded.
    static std::optional<std::string_view> get(std::string_view name);
    // The resource as text; nullopt when missing.
    static std::optional<std::string> getText(std::string_view name);
    static bool exists(std::string_view name);
    static std::vector<std::string> names();
};

}  // namespace platform
