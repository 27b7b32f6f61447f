/*
 * Recycles contact points through a list that owns only the points not in use: get() takes from
 * its end and free() appends there.
 */
#include "models/collision/CollisionPoint.h"

#include <memory>
#include <vector>

namespace velmora {

namespace {
std::vector<std::unique_ptr<CollisionPoint>>& pool() {
    static std::vector<std::unique_ptr<CollisionPoint>> freed;
    return freed;
}
}  // namespace

CollisionPoint* CollisionPoint::get(double x, double y, double normalX, double normalY) {
    auto& freed = pool();
    if (freed.empty()) return new CollisionPoint(x, y, normalX, normalY);
    CollisionPoint* p = freed.back().release();
    freed.pop_back();
    // A pooled point still holds the values of its last contact, so all four fields are written.
    p->x = x;
    p->y = y;
    p->normalX = normalX;
    p->normalY = normalY;
    return p;
}

void CollisionPoint::free(CollisionPoint* point) {
    if (point) pool().emplace_back(point);
}

std::size_t CollisionPoint::pooled() { return pool().size(); }

void CollisionPoint::resetStatics() { pool().clear(); }

const std::vector<std::unique_ptr<CollisionPoint>>& CollisionPoint::freedCollisionPoints() { return pool(); }

}  // namespace velmora
