#pragma once
// The seed of the engine's random numbers at process start: the clock, so
// that deals differ between runs, unless the environment key fixes it
// (tests and replays).
#include <cstdint>

namespace velmora {

class RandomSeed {
public:
    static constexpr const char* ENVIRONMENT_KEY = "VELMORA_RANDOM_SEED";

    // The key's value (a whole number 0..4294967295) when it is set, else the
    // clock's seed. A value that is not such a number is traced and the clock used.
    static std::uint32_t choose(const char* keyValue, std::uint64_t clockSeed);
    // Seeds Engine::random from the key or the clock, traces and returns the seed.
    static std::uint32_t seedAtStart();
};

}  // namespace velmora
