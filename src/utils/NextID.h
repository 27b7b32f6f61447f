#pragma once
// The ID a table by ID hands a new entry: one more than the largest in use
// (taken as at least `least`), so an ID is not given again while a larger
// one lives. When the largest is the top of the Int range (a scene's data
// or a caller may name any Int), one more has no Int: the smallest ID from
// 0 that no entry has is given instead.
#include <algorithm>
#include <climits>

namespace velmora {

template <class Table>
int nextFreeID(const Table& table, int least = INT_MIN) {
    if (table.empty()) return 0;
    const int largest = std::max(least, table.rbegin()->first);
    if (largest < INT_MAX) return largest + 1;
    int id = 0;
    for (auto it = table.lower_bound(0); it != table.end() && it->first == id; ++it) ++id;
    return id;
}

}  // namespace velmora
