/*
 * Looks resources up by name in a generated table, scanning from the front on every call. The text
 * and existence queries go through get, so they share its exact, case-sensitive match.
 */
#include "platform/EmbeddedResources.h"

#include <cstddef>

namespace platform::embedded {
struct Entry {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
// Defined by the generated EmbeddedData.cpp.
extern const Entry kEntries[];
extern const std::size_t kEntryCount;
}  // namespace platform::embedded

namespace platform {

std::optional<std::string_view> EmbeddedResources::get(std::string_view name) {
    for (std::size_t i = 0; i < embedded::kEntryCount; ++i) {
        const auto& e = embedded::kEntries[i];
        // The view points at the table's own bytes without copying them; if two entries share a
        // name, the first wins.
        if (name == e.name) return std::string_view(reinterpret_cast<const char*>(e.data), e.size);
    }
    return std::nullopt;
}

std::optional<std::string> EmbeddedResources::getText(std::string_view name) {
    auto bytes = get(name);
    if (!bytes) return std::nullopt;
    // Copies by length, so zero bytes inside the data are kept.
    return std::string(*bytes);
}

bool EmbeddedResources::exists(std::string_view name) { return get(name).has_value(); }

std::vector<std::string> EmbeddedResources::names() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < embedded::kEntryCount; ++i) out.emplace_back(embedded::kEntries[i].name);
    return out;
}

}  // namespace platform
