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

// What addShapes put on a body.
struct Extent {
    bool circle = false;           // the first shape is a circle, and it alone was used
    bool empty = true;             // no fixture was added
    double width = 0, height = 0;  // pixels
};

// The fixtures of a region or terrain from its shapes: the first shape alone
// when it is a circle, otherwise every polygon (the first included). Regions
// and terrain differ only in the spec: sensors of the regions' group, or solid
// fixtures of the terrain's own.
Extent addShapes(b2Body& body, Actor& owner, const std::vector<RegionShape>& shapes, const FixtureSpec& spec,
                 std::string_view what);

// Replaces the owner's fixtures with one box of width x height pixels (a
// circle of diameter `width` when `circle`) around the body's centre. False,
// with the old fixtures kept, when there is nothing to resize, the world is
// stepping or the size is refused (all traced).
bool resize(Actor& owner, bool circle, double width, double height, const FixtureSpec& spec, std::string_view what);

// Centres a region or terrain on the other actor (whose realX, realY is its
// centre), with physics and without.
void centreOn(Actor& owner, const Actor& other);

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
