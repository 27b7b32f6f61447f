#pragma once
// Turns shape and point records into physics shapes (physics units: pixels
// divided by the physics scale) and points. Every Box2D shape is made through
// the validating shape factory, so data that Box2D would abort on is merged,
// split into convex pieces or refused with a trace.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/display/Point.h"

namespace velmora {

class MbsPoint;
template <class T>
class MbsList;

class ShapeReader {
public:
    using Point = platform::display::Point;

    // A closed terrain outline: its edges (two-sided, ghost vertices
    // recorded) and its extent, in physics units.
    struct TerrainOutline {
        std::vector<b2EdgeShape> edges;
        double width = 0;
        double height = 0;
    };
    using Polygon = std::vector<b2PolygonShape>;  // convex pieces
    // Nothing (an unknown type name, or a refused polygon), the pieces of a
    // polygon, or a terrain outline.
    using PolygonResult = std::variant<std::monostate, Polygon, TerrainOutline>;

    static Point readPoint(const MbsPoint& point);
    static std::vector<Point> readPoints(MbsList<MbsPoint>& list);

    static double toPhysicalUnits(double pixels);

    // (x, y): top-left of the circle's bounding square in the image; the shape
    // is placed relative to the image centre. Sizes absent: -1.
    static std::optional<b2CircleShape> createCircle(double radius, double x, double y, double imgWidth = -1,
                                                     double imgHeight = -1, std::string_view what = "circle");
    // "MbsPolygon" / "MbsPolyRegion": a polygon centred on the image;
    // "MbsWireframe": a closed terrain outline; anything else: nothing.
    static PolygonResult createPolygon(std::string_view typeName, const std::vector<Point>& points, int imgWidth = 0,
                                       int imgHeight = 0, std::string_view what = "polygon");

    static bool CheckVertexDirection(const std::vector<b2Vec2>& vertices);
    static void ReverseVertices(std::vector<b2Vec2>& vertices);
    static bool EnsureCorrectVertexDirection(std::vector<b2Vec2>& vertices);
    static double getWidth(const std::vector<b2Vec2>& vertices);
    static double getHeight(const std::vector<b2Vec2>& vertices);
};

}  // namespace velmora
