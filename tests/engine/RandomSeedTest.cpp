/*
 * Checks that the seed comes from a decimal key when that is usable and from the clock otherwise,
 * and that seeding again from the environment repeats the engine's draws.
 */
#include "engine/RandomSeed.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

TEST(RandomSeedTest, TheKeyFixesTheSeedElseTheClockGivesIt) {
    testing::TraceRecorder trace;
    const std::uint64_t clock = 0x0000000500000003ull;  // folds to 3 ^ 5
    struct Row {
        const char* key;
        std::uint32_t seed;
        // A trace line is expected only for a key that is present but unusable, such as
        // 4294967296, one past the 32-bit range; unset and empty keys fall back silently.
        bool traced;
    } rows[] = {{nullptr, 6, false},  {"", 6, false},       {"0", 0, false},         {"42", 42, false},
                {"4294967295", 4294967295u, false},         {"4294967296", 6, true}, {"-1", 6, true},
                {"12abc", 6, true},   {" 7", 6, true}};
    for (const Row& r : rows) {
        trace.clear();
        EXPECT_EQ(RandomSeed::choose(r.key, clock), r.seed) << (r.key ? r.key : "unset");
        EXPECT_EQ(!trace.lines.empty(), r.traced) << (r.key ? r.key : "unset");
    }
    EXPECT_NE(RandomSeed::choose(nullptr, 1000), RandomSeed::choose(nullptr, 2000));
}

TEST(RandomSeedTest, TheSeedAtStartReplaysTheDraws) {
    testing::TraceRecorder trace;
    ::setenv(RandomSeed::ENVIRONMENT_KEY, "1234", 1);
    EXPECT_EQ(RandomSeed::seedAtStart(), 1234u);
    double first = Engine::random();
    // Seeding again rewinds the generator; without it the next draw would be the second of the
    // sequence.
    RandomSeed::seedAtStart();
    EXPECT_EQ(Engine::random(), first);
    ::unsetenv(RandomSeed::ENVIRONMENT_KEY);
    EXPECT_TRUE(trace.contains("Random seed: 1234"));
}

}  // namespace
}  // namespace velmora
