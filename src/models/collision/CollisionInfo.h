#pragma once
// CollisionInfo: a pooled projection record (min and max on an axis, and the
// two masks) that Mask::projectMask fills.
#include <cstddef>

namespace velmora {

class Mask;

class CollisionInfo {
public:
    double max = 0;
    double min = 0;
    Mask* maskA = nullptr;
    Mask* maskB = nullptr;
    bool solidCollision = true;

    void reset() { *this = CollisionInfo{}; }

    // The last pooled record, not reset, or a new one. The caller owns it until recycle().
    static CollisionInfo* getCollisionInfo();
    // Back to the pool, not reset.
    static void recycle(CollisionInfo* info);
    static std::size_t pooled();
    static void resetStatics();
};

}  // namespace velmora
