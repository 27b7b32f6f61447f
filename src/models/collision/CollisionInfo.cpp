/*
 * Keeps projection records for reuse in a last-in, first-out pool that owns only the records not
 * in use.
 */
#include "models/collision/CollisionInfo.h"

#include <memory>
#include <vector>

namespace velmora {

namespace {
std::vector<std::unique_ptr<CollisionInfo>>& pool() {
    static std::vector<std::unique_ptr<CollisionInfo>> infoArray;
    return infoArray;
}
}  // namespace

CollisionInfo* CollisionInfo::getCollisionInfo() {
    auto& infos = pool();
    if (infos.empty()) return new CollisionInfo();
    // Ownership is released before pop_back(), which would otherwise delete the record being
    // handed out.
    CollisionInfo* info = infos.back().release();
    infos.pop_back();
    return info;
}

void CollisionInfo::recycle(CollisionInfo* info) {
    if (info) pool().emplace_back(info);
}

std::size_t CollisionInfo::pooled() { return pool().size(); }

void CollisionInfo::resetStatics() { pool().clear(); }

const std::vector<std::unique_ptr<CollisionInfo>>& CollisionInfo::infoArray() { return pool(); }

}  // namespace velmora
