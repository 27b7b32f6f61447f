#pragma once
// The bodies and fixtures of regions and terrain: made from the scene's or a
// script's shapes (physics units), every polygon going through ShapeFactory
// first, so no shape from data or scripts can reach a Box2D assertion.
#include <optional>
#include <string_view>
#include <utility>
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

// ---- the number rule of regions and terrain (traced, naming the operation)

// A place (pixels) given to a region or terrain: (x, y) must be numbers, and
// where its body would sit, (bodyX, bodyY), must lie within the physics range
// when `body` (a body beyond it turns Box2D's results into NaN). True when
// refused, before anything was changed.
bool refusedPlace(std::string_view operation, std::string_view subject, double x, double y, bool body, double bodyX,
                  double bodyY);

// One rule for a region's or terrain's size in both physics modes: a box
// side must be one the shape factory makes (at least MERGE_DISTANCE, at most
// twice MAX_EXTENT physics units: 0.05 to 20000000 pixels at the physics
// scale of 10), a circle's radius above 0 and at most MAX_EXTENT. A negative,
// zero, tiny or huge size would give a region that nothing enters (or, with
// no physics, one beyond its Int box): refused, the same in both modes.
bool refusedBoxSize(std::string_view operation, std::string_view subject, double width, double height);
// One side (`what`: "the height") on the box rule.
bool refusedSide(std::string_view operation, std::string_view subject, std::string_view what, double value);
bool refusedRadius(std::string_view operation, std::string_view subject, double radius);
// A new size for a region or terrain (setRegionSize), checked whole before
// anything changes: a circle's radius and height, or a box's sides, on the
// rules above, and with a body the centre that its kept top-left corner
// gives the new size (from its old size, oldWidth x oldHeight) within the
// physics range. True when refused.
bool refusedResize(const Actor& owner, bool circle, double oldWidth, double oldHeight, double width, double height);

// The size (pixels) addShapes gives a body of this one shape, computed
// before the body exists; nullopt (traced by the factory) when the shape
// gives no fixture.
std::optional<std::pair<double, double>> extentOf(const RegionShape& shape, std::string_view what);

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
