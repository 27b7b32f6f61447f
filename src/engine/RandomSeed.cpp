/*
 * Picks one 32-bit seed from the environment or the clock, gives it to the engine and traces it.
 * Setting the key to a traced seed starts a later run with the same one.
 */
#include "engine/RandomSeed.h"

#include <chrono>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "platform/Trace.h"

namespace velmora {

std::uint32_t RandomSeed::choose(const char* keyValue, std::uint64_t clockSeed) {
    // Folds the upper half into the lower, so both count: 0x0000000100000005 gives 5 ^ 1 = 4.
    auto fromClock = static_cast<std::uint32_t>(clockSeed ^ (clockSeed >> 32));
    if (!keyValue || !*keyValue) return fromClock;
    std::string_view text(keyValue);
    std::uint32_t seed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Parsing must use the whole text: "12x" stops early, "-1" has no valid start, and 4294967296
    // is out of range.
    if (error != std::errc() || end != text.data() + text.size()) {
        platform::trace(std::string(ENVIRONMENT_KEY) + "=\"" + std::string(text) +
                        "\" is not a whole number from 0 to 4294967295; the random numbers are seeded from the clock");
        return fromClock;
    }
    return seed;
}

std::uint32_t RandomSeed::seedAtStart() {
    auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint32_t seed = choose(std::getenv(ENVIRONMENT_KEY), now);
    Engine::seedRandom(seed);
    platform::trace("Random seed: " + std::to_string(seed));
    return seed;
}

}  // namespace velmora
