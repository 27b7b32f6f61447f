#pragma once
// CollisionPoint: one contact point of a physics contact (physics units) with
// the contact's normal. Points are pooled: take with get(), give back with free().

#include <cstddef>
#include <memory>
#include <vector>

#include "utils/Object.h"

namespace velmora {

class ClassRecord;

// An Object so that scripts read an event's points by name.
class CollisionPoint : public Object {
public:
    CollisionPoint(double px, double py, double nx, double ny) : x(px), y(py), normalX(nx), normalY(ny) {}

    double x, y, normalX, normalY;

    // A pooled point (the last freed one, overwritten) or a new one. The caller owns it until free().
    static CollisionPoint* get(double x, double y, double normalX, double normalY);
    // Returns a point to the pool; a point must be freed once only.
    static void free(CollisionPoint* point);
    static std::size_t pooled();
    static void resetStatics();
    // The pool as it stands (by-name reading).
    static const std::vector<std::unique_ptr<CollisionPoint>>& freedCollisionPoints();
    // By-name access (models/collision/CollisionRecord.cpp).
    static const ClassRecord& record();
};

}  // namespace velmora
