#pragma once
// Keys a hostile save file could pick against a hash index with a fixed
// hash: names "k0", "k1", ... kept only when the standard library's string
// hash has bits 9 to 17 zero (1 name in 512), so that with that hash every
// one of them would start its probe in the first 512 slots of any table up
// to 2^18 slots (the table of 160,000 keys): one run as long as the map,
// each key added walking through all those before it.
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
        if ((std::hash<std::string_view>()(name) & 0x3FE00) == 0) keys.push_back(name);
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
