/*
 * Turns each side of a pair into a group number and files the response text under both numbers.
 */
#include "models/actor/CollisionResponse.h"

#include "models/actor/Group.h"
#include "models/collision/Collision.h"
#include "models/resource/ActorType.h"

namespace velmora {

int CollisionResponse::groupOf(const Side& side) {
    // get_if gives a pointer to the stored pointer, hence two tests: the kind held, then null.
    if (auto* type = std::get_if<const ActorType*>(&side)) return *type ? (*type)->groupID : -1;
    if (auto* group = std::get_if<const Group*>(&side)) return *group ? (*group)->ID : -1;
    return -1;
}

void CollisionResponse::add(const Side& a, const Side& b, const std::string& response) {
    Collision::addResponse(groupOf(a), groupOf(b), response);
}

}  // namespace velmora
