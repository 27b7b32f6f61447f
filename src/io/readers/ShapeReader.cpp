/*
 * Converts pixel coordinates from records into Box2D shapes in physics units. Points read by
 * readPoints go to createPolygon, which either centres and orders them as a polygon or joins them
 * into a closed loop of edges. Circles go through createCircle instead. The methods are static and
 * keep nothing between calls.
 */
#include "io/readers/ShapeReader.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "io/mbs/MbsRecords.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"

namespace velmora {

ShapeReader::Point ShapeReader::readPoint(const MbsPoint& point) { return Point(point.getX(), point.getY()); }

std::vector<ShapeReader::Point> ShapeReader::readPoints(MbsList<MbsPoint>& list) {
    std::vector<Point> points;
    // A negative length is held to 0 here, since as a size_t it would ask for an enormous
    // reservation.
    points.reserve(static_cast<size_t>(std::max(0, list.length())));
    for (int i = 0; i < list.length(); ++i) points.push_back(readPoint(list.getNextObject()));
    return points;
}

double ShapeReader::toPhysicalUnits(double pixels) { return pixels / Engine::physicsScale; }

std::optional<b2CircleShape> ShapeReader::createCircle(double radius, double x, double y, double imgWidth,
                                                       double imgHeight, std::string_view what) {
    // The circle's centre is x + radius from the image's left edge, and half the image width is
    // taken off to measure from the image centre. With radius 10, x 30 and width 100 that is 30 -
    // 40 = -10 pixels, before scaling.
    b2Vec2 centre(static_cast<float>(toPhysicalUnits(x - (imgWidth - 2 * radius) / 2)),
                  static_cast<float>(toPhysicalUnits(y - (imgHeight - 2 * radius) / 2)));
    return ShapeFactory::circle(centre, static_cast<float>(toPhysicalUnits(radius)), what);
}

ShapeReader::PolygonResult ShapeReader::createPolygon(std::string_view typeName, const std::vector<Point>& points,
                                                      int imgWidth, int imgHeight, std::string_view what) {
    if (typeName == "MbsPolygon" || typeName == "MbsPolyRegion") {
        // Moves the origin to the image centre in whole pixels: a width of 101 gives an offset of
        // -50.
        const int offX = -imgWidth / 2, offY = -imgHeight / 2;  // truncated toward zero
        std::vector<b2Vec2> vertices;
        vertices.reserve(points.size());
        for (const Point& p : points)
            vertices.emplace_back(static_cast<float>(toPhysicalUnits(p.x + offX)),
                                  static_cast<float>(toPhysicalUnits(p.y + offY)));
        // A list whose first real turn is negative is reversed before the factory sees it.
        if (!CheckVertexDirection(vertices)) ReverseVertices(vertices);
        Polygon pieces = ShapeFactory::polygon(vertices, what);
        // An empty result is reported as nothing, so a caller that finds a Polygon has at least
        // one piece.
        if (pieces.empty()) return std::monostate{};
        return pieces;
    }
    if (typeName == "MbsWireframe") {
        std::vector<b2Vec2> v;
        v.reserve(points.size());
        // Wireframe points are scaled but not shifted to the image centre, so the image size plays
        // no part here.
        for (const Point& p : points)
            v.emplace_back(static_cast<float>(toPhysicalUnits(p.x)), static_cast<float>(toPhysicalUnits(p.y)));
        TerrainOutline outline;
        outline.width = getWidth(v);
        outline.height = getHeight(v);
        const size_t n = v.size();
        if (n < 2) {
            platform::trace("Shape refused (" + std::string(what) + "): a terrain outline of " + std::to_string(n) +
                            " point(s) has no edge");
            return outline;
        }
        // Edge k runs from point k-1 to point k; the last closes the loop.
        for (size_t k = 1; k <= n; ++k) {
            // The edge runs from v1 to v2, with v0 and v3 as its neighbours around the loop.
            // Adding n keeps k - 2 from wrapping below zero in unsigned arithmetic. With n = 4, k
            // = 1 picks points 3, 0, 1, 2 and k = 4 picks 2, 3, 0, 1.
            const b2Vec2 v0 = v[(k + n - 2) % n], v1 = v[(k - 1) % n], v2 = v[k % n], v3 = v[(k + 1) % n];
            if (auto e = ShapeFactory::edge(v0, v1, v2, v3, false, what)) outline.edges.push_back(*e);
        }
        return outline;
    }
    return std::monostate{};
}

// Judges the direction by the first corner that is not straight, using the sign of the cross
// product of its two sides. Points (0,0), (1,0), (1,1) give 1 * 1 - 0 * 0 = 1, so the result is
// true. Fewer than three points, or points all in one line, also count as correct.
bool ShapeReader::CheckVertexDirection(const std::vector<b2Vec2>& v) {
    if (v.size() <= 2) return true;
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        const b2Vec2 a = v[i], b = v[i + 1], c = v[i + 2];
        const double cross = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        if (cross != 0) return cross >= 0;
    }
    return true;
}

void ShapeReader::ReverseVertices(std::vector<b2Vec2>& v) { std::reverse(v.begin(), v.end()); }

// Works in place; false tells the caller that the list has been reversed.
bool ShapeReader::EnsureCorrectVertexDirection(std::vector<b2Vec2>& v) {
    if (CheckVertexDirection(v)) return true;
    ReverseVertices(v);
    return false;
}

double ShapeReader::getWidth(const std::vector<b2Vec2>& v) {
    double hi = 0, lo = 10000000;
    for (const b2Vec2& p : v) {
        hi = std::max(hi, double(p.x));
        lo = std::min(lo, double(p.x));
    }
    return hi - lo;
}

double ShapeReader::getHeight(const std::vector<b2Vec2>& v) {
    double hi = 0, lo = 10000000;
    for (const b2Vec2& p : v) {
        hi = std::max(hi, double(p.y));
        lo = std::min(lo, double(p.y));
    }
    return hi - lo;
}

}  // namespace velmora
