#pragma once
// PolyDecompBayazit: splits a simple polygon into convex polygons (Bayazit's
// decomposition), because physics shapes must be convex. The constructor
// cleans the outline first: coincident neighbours merged, points on a
// straight line between their neighbours dropped, order made counter-
// clockwise in the y-up sense (a clockwise turn on screen).
//
// A cut is made only to a point the reflex vertex sees (the segment crosses
// no edge): the nearest vertex between the two cut lines can lie behind
// another part of the outline, and a cut to it would give a piece that
// leaves the outline. Where neither the middle of the two cut lines' nearest
// crossings nor a vertex between them is seen, the cut goes to the nearest
// vertex of the whole cone that is seen; where none is, a single edge closes
// the cone's view, and the cut goes along the cone's bisector to it.
//
// Outlines that are not simple polygons (self-intersecting, degenerate) never
// crash or loop: where no cut can be found, the piece is kept unsplit (and
// traced), and the recursion is bounded.
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Point.h"

namespace velmora {

class PolyDecompBayazit {
public:
    using Point = platform::display::Point;

    explicit PolyDecompBayazit(std::vector<Point> points);

    std::vector<Point> points;

    // The vertex at the wrapped index; an empty polygon raises the text
    // error "Mod by 0 Error.".
    const Point& at(int index) const;

    static double area(const Point& a, const Point& b, const Point& c);
    static bool left(const Point& a, const Point& b, const Point& c) { return area(a, b, c) > 0; }
    static bool leftOn(const Point& a, const Point& b, const Point& c) { return area(a, b, c) >= 0; }
    static bool right(const Point& a, const Point& b, const Point& c) { return area(a, b, c) < 0; }
    static bool rightOn(const Point& a, const Point& b, const Point& c) { return area(a, b, c) <= 0; }
    static double sqdist(const Point& a, const Point& b);
    // The intersection of line p1-p2 with line q1-q2; nullopt when parallel.
    static std::optional<Point> getIntersection(const Point& p1, const Point& p2, const Point& q1, const Point& q2);

    bool isReflex(int index) const;
    void combineClosePoints();
    void combineColinearPoints();
    void makeCCW();
    // The vertices from lower to upper, both included (wrapping), as a new
    // (cleaned) polygon.
    PolyDecompBayazit polyFromRange(int lower, int upper) const;
    // Appends the convex pieces of this polygon to the list.
    void decompose(std::vector<PolyDecompBayazit>& result) const;

private:
    void decompose(std::vector<PolyDecompBayazit>& result, int depthLeft) const;
    bool canSee(int i, const Point& q, int j, int edge) const;
    // Whether q lies in the cone of the reflex vertex i: between the lines of
    // its two edges, on the far side, where a cut leaves no reflex angle.
    bool inCone(int i, const Point& q) const;
    // The nearest vertex in i's cone that i sees, or -1.
    int nearestSeenVertexInCone(int i) const;
    bool cutAlongBisector(int i, std::optional<PolyDecompBayazit>& lowerPoly,
                          std::optional<PolyDecompBayazit>& upperPoly) const;
    std::vector<Point> rangePoints(int lower, int upper) const;
    PolyDecompBayazit polyFromRangeAndPoint(int lower, int upper, const Point& split) const;
    int size() const { return static_cast<int>(points.size()); }
};

}  // namespace velmora
