#pragma once
// The bodies and fixtures of regions and terrain: made from the scene's or a
// script's shapes (physics units), every polygon going through ShapeFactory
// first, so no shape from data or scripts can reach a Box2D assertion.
#include <string_view>
#include <vector>

#include <box2d/b2_body.h>

#include "models/scene/SceneDefs.h"

class b2World;

namespace velmora {

class Actor;

namespace RegionShapes {

struct FixtureSpec {
    bool sensor = false;
    int groupID = -1000;  // -1000: the body's group
    float friction = 1.0f;
    float density = 0.1f;
    float restitution = 0.0f;
};

// A body for the owner at `position` (physics units), in group `groupID`,
// not rotating. Regions get a dynamic body (so that static terrain still
// touches them), terrain a static one.
b2Body* createBody(b2World& world, Actor& owner, b2BodyType type, int groupID, b2Vec2 position);

// Puts the shape on the body as fixtures of the owner (a polygon may become
// several convex pieces); the number of fixtures added (0: refused, traced).
int addFixtures(b2Body& body, Actor& owner, const RegionShape& shape, const FixtureSpec& spec,
                std::string_view what);

// Destroys every fixture of the body (their contacts end first).
void destroyFixtures(b2Body& body);

// The actor a body belongs to, or null (the ground body, a body of no actor).
Actor* ownerOf(const b2Body& body);

// Destroys the body of an actor that no physics hook destroys.
void destroyBody(Actor& owner);

// The axis-aligned bounds of shapes in the body's frame.
struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void include(const RegionShape& shape);
    // floor(pixels + 0.5) of the extent, as the size of a region or terrain.
    int pixelWidth() const;
    int pixelHeight() const;
};

}  // namespace RegionShapes
}  // namespace velmora
