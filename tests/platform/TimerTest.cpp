#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Timer, FollowsAnInjectedClockAndReturnsToTheRealOne) {
    platform::ManualClock clock;
    clock.now = 1000;
    platform::Timer::setClock(clock.clock());
    EXPECT_EQ(platform::Timer::getTimer(), 1000);
    clock.advance(16);
    EXPECT_EQ(platform::Timer::getTimer(), 1016);
    platform::Timer::setClock(nullptr);
    const std::int64_t real = platform::Timer::getTimer();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, platform::Timer::getTimer());
}

// A run of more than 24.8 days passes 2^31 ms, of 49.7 days 2^32 ms: the
// clock and every time taken from it keep counting.
TEST(Timer, CountsPastTheIntRange) {
    platform::ManualClock clock;
    platform::Timer::setClock(clock.clock());
    for (std::int64_t at : {std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{4294967296} + 7,
                            std::int64_t{1} << 50}) {
        clock.now = at;
        EXPECT_EQ(platform::Timer::getTimer(), at);
    }
    platform::Timer::setClock(nullptr);
}
