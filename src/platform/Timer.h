#pragma once
// The millisecond timer since start. Tests inject their own clock so that
// timelines never depend on real time.
#include <cstdint>
#include <functional>

namespace platform {

class Timer {
public:
    using Clock = std::function<std::int64_t()>;

    // Milliseconds since the process started (or as the injected clock says).
    // 64 bits: an Int would turn negative after 24.8 days of running, and
    // every time taken from it (input edges, frame times) would stop.
    static std::int64_t getTimer();
    // Replaces the clock; an empty function restores the real one.
    static void setClock(Clock clock);
    // Milliseconds of the real clock since start, whatever is injected.
    static std::int64_t realMillis();
    // Sleeps the calling thread (the event loop's pacing only).
    static void sleepMillis(double ms);
};

// A clock that only moves when told to, for tests.
class ManualClock {
public:
    std::int64_t now = 0;
    Timer::Clock clock() {
        return [this] { return now; };
    }
    void advance(std::int64_t ms) { now += ms; }
};

}  // namespace platform
