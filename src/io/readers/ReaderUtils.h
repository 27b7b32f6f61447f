#pragma once
#include <cmath>
#include <vector>

#include "io/mbs/MbsIntList.h"

namespace velmora {

// Frame and tile durations are whole multiples of 10 ms, rounded down.
inline std::vector<int> roundedDurations(MbsIntList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.length(); ++i) out.push_back(static_cast<int>(std::floor(list.readInt() / 10.0)) * 10);
    return out;
}

}  // namespace velmora
