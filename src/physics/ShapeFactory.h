#pragma once
// The only way the engine makes Box2D shapes. Box2D is built with its
// assertions on, and b2PolygonShape::Set (and the mass computation) abort the
// process on fewer than 3 distinct points, collinear points, more than
// b2_maxPolygonVertices vertices or a zero area. Every input here is cleaned
// first: near-duplicate points merged, collinear points dropped, concave or
// large polygons split into convex pieces of at most b2_maxPolygonVertices
// vertices; what cannot be made valid is refused with a trace line naming
// `what` (the resource or record the shape came from).
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

namespace velmora {

class ShapeFactory {
public:
    // Points closer than this (physics units) are one point.
    static constexpr float MERGE_DISTANCE = 0.005f;  // b2_linearSlop
    // Pieces of a smaller area are slivers and are left out.
    static constexpr float MIN_AREA = MERGE_DISTANCE * MERGE_DISTANCE;
    // No coordinate or radius beyond this (physics units: ten million
    // pixels). Box2D squares distances in floats; far larger shapes and
    // positions turn its solver's results into NaN.
    static constexpr float MAX_EXTENT = 1e6f;
    static bool withinExtent(b2Vec2 v) { return std::fabs(v.x) <= MAX_EXTENT && std::fabs(v.y) <= MAX_EXTENT; }

    // Convex pieces covering the polygon (any winding). One piece when the
    // cleaned polygon is convex and small enough; empty when nothing valid
    // remains (traced). A self-crossing outline is replaced by its convex hull
    // (traced).
    static std::vector<b2PolygonShape> polygon(std::span<const b2Vec2> points, std::string_view what);

    // The cleaned outline that polygon() works on: merged, collinear points
    // dropped, counter-clockwise (positive area). Empty when fewer than 3
    // points or no area remain.
    static std::vector<b2Vec2> cleanOutline(std::span<const b2Vec2> points);

    // Splits a cleaned counter-clockwise outline into convex pieces of at
    // most `maxVertices` vertices. Empty when the outline is not simple, and
    // (traced) for a `maxVertices` below 3: no convex piece has fewer.
    static std::vector<std::vector<b2Vec2>> convexPieces(std::span<const b2Vec2> outline,
                                                         int maxVertices = b2_maxPolygonVertices);

    // An axis-aligned or turned box of half sizes hx, hy; refused when a side is
    // shorter than MERGE_DISTANCE or a value is not finite.
    static std::optional<b2PolygonShape> box(float hx, float hy, b2Vec2 center, float angle, std::string_view what);

    // A circle; refused for a radius that is not positive or a value that is not finite.
    static std::optional<b2CircleShape> circle(b2Vec2 center, float radius, std::string_view what);

    // A two-sided edge; refused when its ends are one point or not finite.
    static std::optional<b2EdgeShape> edge(b2Vec2 v1, b2Vec2 v2, std::string_view what);
    // An edge of a chain with its ghost vertices. With `oneSided` it collides
    // only from the right of v1 -> v2 (the chain's outside for a
    // counter-clockwise loop); otherwise it is two-sided and the ghost vertices
    // are only recorded.
    static std::optional<b2EdgeShape> edge(b2Vec2 v0, b2Vec2 v1, b2Vec2 v2, b2Vec2 v3, bool oneSided,
                                           std::string_view what);

    // Twice the signed area (positive when counter-clockwise in x-right, y-up).
    static float signedArea2(std::span<const b2Vec2> points);
};

}  // namespace velmora
