#pragma once
// GroupCollisionMap: which collision groups may meet, as the game model
// declares it. The game model fills it when the game data is opened; the
// compound masks of simple physics read it. Until it is filled every lookup
// says "no" and no group collides with any other.
#include <unordered_map>
#include <vector>

namespace velmora {

class GroupCollisionMap {
public:
    // collisionMap[a][b] is true when groups a and b may collide (square, indexed by group ID).
    static void setCollisionMap(std::vector<std::vector<bool>> map);
    // For each group ID, the group IDs it collides with, in order.
    static void setGroupsCollidesWith(std::unordered_map<int, std::vector<int>> table);

    // False for a group without a row (negative or past the last) or a column past the row's end.
    static bool canCollide(int group, int other);
    // The groups a group collides with; empty for a group without an entry.
    static const std::vector<int>& groupsCollidingWith(int group);

    static void resetStatics();
};

}  // namespace velmora
