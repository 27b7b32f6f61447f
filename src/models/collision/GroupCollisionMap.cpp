/*
 * Holds two program-wide tables, one telling whether a pair of groups may meet and one listing the
 * partners of a group. Each is replaced whole by its own setter, and neither is derived from the
 * other.
 */
#include "models/collision/GroupCollisionMap.h"

namespace velmora {

namespace {
struct State {
    std::vector<std::vector<bool>> collisionMap;
    std::unordered_map<int, std::vector<int>> groupsCollidesWith;
};
State& state() {
    static State s;
    return s;
}
// Lookups return a reference, so a group without an entry needs an empty list that outlives the
// call.
const std::vector<int> kNone;
}  // namespace

void GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>> map) { state().collisionMap = std::move(map); }

void GroupCollisionMap::setGroupsCollidesWith(std::unordered_map<int, std::vector<int>> table) {
    state().groupsCollidesWith = std::move(table);
}

bool GroupCollisionMap::canCollide(int group, int other) {
    const auto& map = state().collisionMap;
    // Negative IDs are refused before the cast, which would turn -1 into a huge index.
    if (group < 0 || other < 0 || static_cast<std::size_t>(group) >= map.size()) return false;
    const auto& row = map[static_cast<std::size_t>(group)];
    return static_cast<std::size_t>(other) < row.size() && row[static_cast<std::size_t>(other)];
}

const std::vector<int>& GroupCollisionMap::groupsCollidingWith(int group) {
    const auto& table = state().groupsCollidesWith;
    auto it = table.find(group);
    return it == table.end() ? kNone : it->second;
}

void GroupCollisionMap::resetStatics() { state() = State{}; }

}  // namespace velmora
