#pragma once
// Bursts of presses as a hand makes them on a desktop: one press, double
// clicks and triple clicks at the paces players click at, each press held as
// long as a hand holds it (100-260 ms), on frames of 16 ms.
#include <vector>

#include "support/GameDriver.h"

namespace velmora::testing {

struct PressBurst {
    const char* name;
    int count, gapMs, holdMs;
};

inline const std::vector<PressBurst>& pressBursts() {
    static const std::vector<PressBurst> bursts = {
        {"one press held 700 ms", 1, 800, 700},        {"a double click 150 ms apart", 2, 150, 100},
        {"a double click 350 ms apart", 2, 350, 200},  {"a double click 450 ms apart", 2, 450, 260},
        {"a triple click 250 ms apart", 3, 250, 160},  {"a triple click 400 ms apart", 3, 400, 260},
    };
    return bursts;
}

inline GameDriver::HandClicks handOf(const PressBurst& b) {
    GameDriver::HandClicks h;
    h.count = b.count;
    h.gapMs = b.gapMs;
    h.holdMs = b.holdMs;
    h.frames = {16};
    h.firstMs = 8;
    return h;
}

}  // namespace velmora::testing
