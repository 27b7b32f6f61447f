/*
 * Counts milliseconds on a steady clock, which wall-clock changes do not move, from this file's
 * static initialisation; getTimer() prefers an injected clock when one is set.
 */
#include "platform/Timer.h"

#include <chrono>
#include <thread>
#include <utility>

namespace platform {
namespace {

const auto kStart = std::chrono::steady_clock::now();

// Built on first use, so it exists whichever static initialiser asks first.
Timer::Clock& injected() {
    static Timer::Clock clock;
    return clock;
}

}  // namespace

std::int64_t Timer::realMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count();
}

std::int64_t Timer::getTimer() {
    const auto& clock = injected();
    return clock ? clock() : realMillis();
}

void Timer::setClock(Clock clock) { injected() = std::move(clock); }

void Timer::sleepMillis(double ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace platform
