#pragma once
// The cases an insertion-ordered map with a hash index is tried through:
// sizes around where its index starts and around powers of two, and the
// orders keys are removed in.
#include <algorithm>
#include <random>
#include <vector>

namespace velmora::testing {

// 1 to 20, then one below, at and above every power of two from 32 to 1024.
inline std::vector<int> mapSizesToTry() {
    std::vector<int> sizes;
    for (int n = 1; n <= 20; ++n) sizes.push_back(n);
    for (int p = 32; p <= 1024; p *= 2)
        for (int n : {p - 1, p, p + 1}) sizes.push_back(n);
    return sizes;
}

enum RemovalOrder { OldestFirst, NewestFirst, EveryOther, Random };
inline constexpr RemovalOrder REMOVAL_ORDERS[] = {OldestFirst, NewestFirst, EveryOther, Random};

// The positions 0 to n - 1 in that order (every other: the even ones first).
inline std::vector<int> removalOrder(int n, RemovalOrder order, std::mt19937& random) {
    std::vector<int> doomed(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) doomed[static_cast<std::size_t>(i)] = i;
    if (order == NewestFirst) std::reverse(doomed.begin(), doomed.end());
    if (order == EveryOther) std::stable_partition(doomed.begin(), doomed.end(), [](int i) { return i % 2 == 0; });
    if (order == Random) std::shuffle(doomed.begin(), doomed.end(), random);
    return doomed;
}

}  // namespace velmora::testing
