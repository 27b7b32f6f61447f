// The window system's event times on the engine's clock: the server's 32-bit
// milliseconds wrap every 49.7 days, the engine's clock runs past 2^31 ms.
#include "platform/sdl/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks how a 32-bit server stamp becomes a time on the engine's 64-bit clock: the stamp's age is
// taken from the engine's now. The age is a difference modulo 2^32, so from 0xFFFFFFF6 to 5 is 15
// ms, and 5000 - 15 gives 4985.
TEST(SdlWindowBackend, DeviceTimesHoldAcrossTheServersWrapAndPastTheIntRange) {
    const std::int64_t two31 = std::int64_t{1} << 31, two32 = std::int64_t{1} << 32;
    struct Case {
        const char* name;
        std::uint32_t serverTime, serverNow;
        std::int64_t timerNow;
        // An age up to 5000 ms is accepted. A stamp 15 ms ahead wraps to a huge age and so counts
        // as unknown. An age beyond the engine's own now gives 0, not a negative.
        double expected;  // negative: unknown
    } cases[] = {
        {"15 ms ago", 1000, 1015, 5000, 4985},
        {"15 ms ago across the server's wrap", 0xFFFFFFF6u, 5, 5000, 4985},
        {"just stamped at the wrap", 0xFFFFFFFFu, 0xFFFFFFFFu, 5000, 5000},
        {"15 ms ago, the timer past 2^31 ms", 1000, 1015, two31 + 100, static_cast<double>(two31 + 85)},
        {"15 ms ago, the timer past 2^32 ms, across the wrap", 0xFFFFFFF6u, 5, two32 + 7, static_cast<double>(two32 - 8)},
        {"5000 ms ago: still this clock", 1000, 6000, 10000, 5000},
        {"5001 ms ago: another clock", 1000, 6001, 10000, -1},
        {"stamped after the server's now: another clock", 1015, 1000, 5000, -1},
        {"no stamp", 0, 1000, 5000, -1},
        {"older than the process: its start", 1000, 3000, 500, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SdlWindowBackend::deviceTimeAt(c.serverTime, c.serverNow, c.timerNow), c.expected) << c.name;
    }
}

}  // namespace
