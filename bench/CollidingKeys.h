#pragma once
// Keys a hostile save file could pick against a hash index with a fixed
// hash: names "k0", "k1", ... kept only when the standard library's string
// hash has its low 9 bits zero (1 name in 512), so that with that hash they
// would all start their probes in one slot of every 512, in runs hundreds of
// slots long (more bits chosen alike make the runs longer still).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

inline std::vector<std::string> collidingKeys(std::size_t n) {
    static std::vector<std::string> keys;  // found once per program
    std::string name;
    for (std::size_t i = keys.empty() ? 0 : std::stoull(keys.back().substr(1)) + 1; keys.size() < n; ++i) {
        name = "k" + std::to_string(i);
        if ((std::hash<std::string_view>()(name) & 511) == 0) keys.push_back(name);
    }
    return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The same count of ordinary keys: "k0", "k1", ...
inline std::vector<std::string> ordinaryKeys(std::size_t n) {
    std::vector<std::string> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back("k" + std::to_string(i));
    return keys;
}

}  // namespace bench
