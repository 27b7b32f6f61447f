// A test program whose second test outlives its time bound, for
// Setup.EachTestHasATimeBound (tests/tools/time_bound.cmake): the programs'
// main (tests/TestMain.cpp) must end it and name that test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TimeBound, EndsInTime) {}

TEST(TimeBound, OutlivesItsBound) { std::this_thread::sleep_for(std::chrono::seconds(30)); }
