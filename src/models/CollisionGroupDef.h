#pragma once

namespace velmora {

// Two groups that may collide.
struct CollisionGroupDef {
    CollisionGroupDef(int group1, int group2) : group1(group1), group2(group2) {}
    int group1;
    int group2;
};

}  // namespace velmora
