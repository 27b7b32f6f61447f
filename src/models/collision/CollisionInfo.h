#pragma once
// CollisionInfo: a pooled projection record (min and max on an axis, and the
// two masks) that Mask::projectMask fills.
#include <cstddef>
#include <memory>
#include <vector>

#include "utils/Object.h"

namespace velmora {

class ClassRecord;
class Mask;

// An Object so that scripts reach the records by name.
class CollisionInfo : public Object {
public:
    double max = 0;
    double min = 0;
    Mask* maskA = nullptr;
    Mask* maskB = nullptr;
    bool solidCollision = true;

    void reset() {
        max = min = 0;
        maskA = maskB = nullptr;
        solidCollision = true;
    }

    // The last pooled record, not reset, or a new one. The caller owns it until recycle().
    static CollisionInfo* getCollisionInfo();
    // Back to the pool, not reset.
    static void recycle(CollisionInfo* info);
    static std::size_t pooled();
    static void resetStatics();
    // The pool as it stands (by-name reading).
    static const std::vector<std::unique_ptr<CollisionInfo>>& infoArray();
    // By-name access (models/collision/CollisionRecord.cpp).
    static const ClassRecord& record();
};

}  // namespace velmora
