#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "io/mbs/MbsIntList.h"

namespace velmora {

// Frame and tile durations are whole multiples of 10 ms, rounded down. The
// rounding is done in 64 bits and kept inside int's range, so that a damaged
// duration near the range's ends cannot overflow.
inline std::vector<int> roundedDurations(MbsIntList& list) {
    constexpr long long lowest = std::numeric_limits<int>::min() / 10 * 10;
    constexpr long long highest = std::numeric_limits<int>::max() / 10 * 10;
    std::vector<int> out;
    for (int i = 0; i < list.length(); ++i) {
        const long long rounded = static_cast<long long>(std::floor(list.readInt() / 10.0)) * 10;
        out.push_back(static_cast<int>(std::clamp(rounded, lowest, highest)));
    }
    return out;
}

}  // namespace velmora
