#include "platform/Timer.h"

#include <gtest/gtest.h>

TEST(Timer, FollowsAnInjectedClockAndReturnsToTheRealOne) {
    platform::ManualClock clock;
    clock.now = 1000;
    platform::Timer::setClock(clock.clock());
    EXPECT_EQ(platform::Timer::getTimer(), 1000);
    clock.advance(16);
    EXPECT_EQ(platform::Timer::getTimer(), 1016);
    platform::Timer::setClock(nullptr);
    int real = platform::Timer::getTimer();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, platform::Timer::getTimer());
}
