#pragma once
// ContactFilter: the game's group rules, asked by Box2D whether two fixtures
// may collide at all. Box2D's own filter data (category and mask bits, group
// index) is not consulted.
#include <box2d/b2_world_callbacks.h>

namespace velmora {

class ContactFilter : public b2ContactFilter {
public:
    // Group -1 collides with nothing; the regions' group -2 with everything
    // but the tile and terrain group 1; other groups as the game model's
    // collision map says (a group outside the map collides with nothing).
    static bool shouldCollide(int groupA, int groupB);

    // Fixture groups of -1000 take their body's group.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    // A ray cast's filter: true without a fixture to compare with.
    static bool rayCollide(const b2Fixture* userData, const b2Fixture* fixture);
};

}  // namespace velmora
