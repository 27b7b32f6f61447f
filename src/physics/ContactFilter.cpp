/*
 * Reduces each fixture to its group number and puts contacts and ray casts through the same group
 * rule.
 */
#include "physics/ContactFilter.h"

#include "models/collision/GroupCollisionMap.h"
#include "physics/PhysicsWorld.h"

namespace velmora {

bool ContactFilter::shouldCollide(int groupA, int groupB) {
    if (groupA == -1 || groupB == -1) return false;
    // With -1 already refused above, (-2, 1) fails here and (-2, -2) passes; neither pair reaches
    // the map.
    if (groupA == -2 || groupB == -2) return groupA != 1 && groupB != 1;
    return GroupCollisionMap::canCollide(groupA, groupB);
}

bool ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return shouldCollide(PhysicsWorld::groupOf(fixtureA), PhysicsWorld::groupOf(fixtureB));
}

bool ContactFilter::rayCollide(const b2Fixture* userData, const b2Fixture* fixture) {
    if (!userData) return true;
    return shouldCollide(PhysicsWorld::groupOf(userData), PhysicsWorld::groupOf(fixture));
}

}  // namespace velmora
