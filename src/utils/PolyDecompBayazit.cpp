#include "utils/PolyDecompBayazit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

constexpr double kSamePoint = 2.2250738585072014e-308;  // smallest positive normal double
constexpr double kParallel = 2.2250738585072014e-308;
constexpr double kNoCandidate = 1.7976931348623157e308;  // largest double

using Point = PolyDecompBayazit::Point;

double cross(const Point& a, const Point& b, const Point& c) { return PolyDecompBayazit::area(a, b, c); }

// q lies on the closed segment a-b.
bool onSegment(const Point& a, const Point& b, const Point& q) {
    return cross(a, b, q) == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y);
}

// The open segments p-q and a-b cross at a point inside both.
bool crossesProperly(const Point& p, const Point& q, const Point& a, const Point& b) {
    const double d1 = cross(p, q, a), d2 = cross(p, q, b), d3 = cross(a, b, p), d4 = cross(a, b, q);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

// Whether the segment from vertex i to the point q (vertex j when j >= 0, a
// point inside the edge from vertex edge to the next when edge >= 0) stays
// inside the polygon: it crosses no other edge and passes through no other
// vertex. Called only with q inside the cone that a cut from the reflex
// vertex i must lie in, so the segment leaves i into the polygon.
bool PolyDecompBayazit::canSee(int i, const Point& q, int j, int edge) const {
    const int n = size();
    const Point& p = at(i);
    for (int k = 0; k < n; ++k) {
        const Point& a = at(k);
        const Point& b = at(k + 1);
        if (k != i && k != j && !(a == q) && onSegment(p, q, a)) return false;  // through another vertex
        if (k != edge && crossesProperly(p, q, a, b)) return false;
    }
    return true;
}

PolyDecompBayazit::PolyDecompBayazit(std::vector<Point> pts) : points(std::move(pts)) {
    combineClosePoints();
    combineColinearPoints();
    makeCCW();
}

const PolyDecompBayazit::Point& PolyDecompBayazit::at(int index) const {
    int n = size();
    if (n == 0) throw TextError("Mod by 0 Error.");
    int i = (index % n + n) % n;
    return points[static_cast<std::size_t>(i)];
}

double PolyDecompBayazit::area(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double PolyDecompBayazit::sqdist(const Point& a, const Point& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dy * dy + dx * dx;
}

std::optional<PolyDecompBayazit::Point> PolyDecompBayazit::getIntersection(const Point& p1, const Point& p2,
                                                                           const Point& q1, const Point& q2) {
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    double det = a1 * b2 - a2 * b1;
    if (!(std::abs(det) > kParallel)) return std::nullopt;  // parallel (or not a number)
    return Point((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

bool PolyDecompBayazit::isReflex(int index) const { return right(at(index - 1), at(index), at(index + 1)); }

void PolyDecompBayazit::combineClosePoints() {
    std::vector<Point> kept;
    int n = size();
    for (int i = 0; i < n; ++i)
        if (sqdist(at(i), at(i + 1)) > kSamePoint) kept.push_back(at(i));
    points = std::move(kept);
}

void PolyDecompBayazit::combineColinearPoints() {
    std::vector<Point> kept;
    int n = size();
    for (int i = 0; i < n; ++i)
        if (getIntersection(at(i - 1), at(i), at(i), at(i + 1))) kept.push_back(at(i));
    points = std::move(kept);
}

void PolyDecompBayazit::makeCCW() {
    int n = size();
    if (n < 2) return;
    int br = 0;
    for (int i = 1; i < n; ++i) {
        const Point& p = points[static_cast<std::size_t>(i)];
        const Point& b = points[static_cast<std::size_t>(br)];
        if (p.y < b.y || (p.y == b.y && p.x > b.x)) br = i;
    }
    if (!left(at(br - 1), at(br), at(br + 1))) std::reverse(points.begin(), points.end());
}

std::vector<PolyDecompBayazit::Point> PolyDecompBayazit::rangePoints(int lower, int upper) const {
    std::vector<Point> out;
    int n = size();
    if (n == 0) return out;
    lower = (lower % n + n) % n;
    upper = (upper % n + n) % n;
    if (lower < upper) {
        out.assign(points.begin() + lower, points.begin() + upper + 1);
    } else {
        out.assign(points.begin() + lower, points.end());
        out.insert(out.end(), points.begin(), points.begin() + upper + 1);
    }
    return out;
}

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const {
    return PolyDecompBayazit(rangePoints(lower, upper));
}

// The piece of a cut to a point inside an edge. The point goes in before the
// piece is cleaned (appending it after cleaning the range alone would
// clean a polygon that closes straight from the range's last vertex to its
// first: a vertex on that closing line would be dropped, and the piece would
// cut a corner off the outline).
PolyDecompBayazit PolyDecompBayazit::polyFromRangeAndPoint(int lower, int upper, const Point& split) const {
    std::vector<Point> out = rangePoints(lower, upper);
    out.push_back(split);
    return PolyDecompBayazit(std::move(out));
}

void PolyDecompBayazit::decompose(std::vector<PolyDecompBayazit>& result) const {
    // Every real cut removes at least one reflex vertex, so a simple polygon
    // never needs more levels than it has vertices.
    decompose(result, 2 * size() + 8);
}

void PolyDecompBayazit::decompose(std::vector<PolyDecompBayazit>& result, int depthLeft) const {
    int n = size();
    if (n < 3) return;
    int i = 0;
    while (i < n && !isReflex(i)) ++i;
    if (i == n) {
        result.push_back(*this);
        return;
    }
    auto keepUnsplit = [&](const char* why) {
        platform::trace(std::string("Polygon of ") + std::to_string(n) + " points kept unsplit: " + why);
        result.push_back(*this);
    };
    if (depthLeft <= 0) return keepUnsplit("too many cuts (not a simple polygon?)");

    double lowerDist = kNoCandidate, upperDist = kNoCandidate;
    int lowerIndex = 0, upperIndex = 0;
    Point lowerPoint, upperPoint;
    bool foundLower = false, foundUpper = false;
    for (int j = 0; j < n; ++j) {
        if (left(at(i - 1), at(i), at(j)) && rightOn(at(i - 1), at(i), at(j - 1))) {
            if (auto p = getIntersection(at(i - 1), at(i), at(j), at(j - 1)); p && right(at(i + 1), at(i), *p)) {
                double d = sqdist(at(i), *p);
                if (d < lowerDist) {
                    lowerDist = d;
                    lowerPoint = *p;
                    lowerIndex = j;
                    foundLower = true;
                }
            }
        }
        if (left(at(i + 1), at(i), at(j + 1)) && rightOn(at(i + 1), at(i), at(j))) {
            if (auto p = getIntersection(at(i + 1), at(i), at(j), at(j + 1)); p && left(at(i - 1), at(i), *p)) {
                double d = sqdist(at(i), *p);
                if (d < upperDist) {
                    upperDist = d;
                    upperPoint = *p;
                    upperIndex = j;
                    foundUpper = true;
                }
            }
        }
    }

    std::optional<PolyDecompBayazit> lowerPoly, upperPoly;
    // The cut from i must stay inside the polygon. The nearest crossings of
    // the two cut lines say nothing about a part of the outline that reaches
    // into the cone between them (or that runs along one of the lines), so
    // every cut is checked for sight first: a cut to a point that i cannot
    // see gives a piece that leaves the outline (concave, or overlapping
    // another piece).
    bool cut = false;
    auto cutToVertex = [&](int j) {
        lowerPoly = polyFromRange(i, j);
        upperPoly = polyFromRange(j, i);
        cut = true;
    };
    if (foundLower && foundUpper && (upperIndex + 1) % n == lowerIndex) {
        // No vertex between the two cuts: cut to the middle of them.
        Point split((lowerPoint.x + upperPoint.x) * 0.5, (lowerPoint.y + upperPoint.y) * 0.5);
        if (canSee(i, split, -1, upperIndex)) {
            lowerPoly = polyFromRangeAndPoint(i, upperIndex, split);
            upperPoly = polyFromRangeAndPoint(lowerIndex, i, split);
            cut = true;
        }
    } else if (foundLower && foundUpper) {
        // Cut to the nearest vertex between them that the reflex vertex sees.
        if (upperIndex < lowerIndex) upperIndex += n;
        double closestDist = kNoCandidate;
        int closestIndex = 0;
        bool found = false;
        for (int j = lowerIndex; j <= upperIndex; ++j) {
            if (j % n != i && inCone(i, at(j))) {
                double d = sqdist(at(i), at(j));
                if (d < closestDist && canSee(i, at(j), j % n, -1)) {
                    closestDist = d;
                    closestIndex = j % n;
                    found = true;
                }
            }
        }
        if (found) cutToVertex(closestIndex);
    }
    // Else the nearest vertex of the whole cone that i sees. Only when none
    // is seen does one edge close the cone's view, and the bisector meets it.
    if (!cut) {
        if (int j = nearestSeenVertexInCone(i); j >= 0) cutToVertex(j);
    }
    if (!cut && !cutAlongBisector(i, lowerPoly, upperPoly))
        return keepUnsplit("no cut found (not a simple polygon?)");
    // A piece as large as this polygon plus one would never end.
    if (lowerPoly->size() > n + 1 || upperPoly->size() > n + 1) return keepUnsplit("the cut makes no progress");

    if (lowerPoly->size() < upperPoly->size()) {
        lowerPoly->decompose(result, depthLeft - 1);
        upperPoly->decompose(result, depthLeft - 1);
    } else {
        upperPoly->decompose(result, depthLeft - 1);
        lowerPoly->decompose(result, depthLeft - 1);
    }
}

bool PolyDecompBayazit::inCone(int i, const Point& q) const {
    return leftOn(at(i - 1), at(i), q) && rightOn(at(i + 1), at(i), q);
}

int PolyDecompBayazit::nearestSeenVertexInCone(int i) const {
    const int n = size();
    std::vector<std::pair<double, int>> candidates;
    for (int j = 0; j < n; ++j)
        if (j != i && inCone(i, at(j))) candidates.emplace_back(sqdist(at(i), at(j)), j);
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [d, j] : candidates)
        if (canSee(i, at(j), j, -1)) return j;
    return -1;
}

// The cut of last resort: along the bisector of the cone at the reflex
// vertex i, to the nearest point of the outline it meets. That point is seen
// from i by construction and lies inside the cone, so both pieces lose the
// reflex vertex; a point inside an edge becomes a new vertex of both pieces.
bool PolyDecompBayazit::cutAlongBisector(int i, std::optional<PolyDecompBayazit>& lowerPoly,
                                         std::optional<PolyDecompBayazit>& upperPoly) const {
    const int n = size();
    const Point& p = at(i);
    const Point& prev = at(i - 1);
    const Point& next = at(i + 1);
    double ux = p.x - prev.x, uy = p.y - prev.y, vx = p.x - next.x, vy = p.y - next.y;
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (!(ul > 0) || !(vl > 0)) return false;
    const double dx = ux / ul + vx / vl, dy = uy / ul + vy / vl;
    if (!(std::abs(dx) + std::abs(dy) > 0)) return false;
    double bestT = kNoCandidate;
    int bestEdge = -1;
    double bestS = 0;
    for (int k = 0; k < n; ++k) {
        if (k == i || (k + 1) % n == i) continue;  // the edges at i
        const Point& a = at(k);
        const Point& b = at(k + 1);
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double den = dx * ey - dy * ex;
        if (den == 0) continue;  // parallel: the ray meets the edge's ends first
        const double t = ((a.x - p.x) * ey - (a.y - p.y) * ex) / den;
        const double sAlong = ((a.x - p.x) * dy - (a.y - p.y) * dx) / den;
        if (t > 0 && sAlong >= 0 && sAlong <= 1 && t < bestT) {
            bestT = t;
            bestEdge = k;
            bestS = sAlong;
        }
    }
    if (bestEdge < 0) return false;
    const int a = bestEdge, b = (bestEdge + 1) % n;
    const Point hit(p.x + dx * bestT, p.y + dy * bestT);
    // A hit at (or rounding onto) an end of the edge is a cut to that vertex.
    auto vertexCut = [&](int j) {
        if (j == i || !canSee(i, at(j), j, -1)) return false;
        lowerPoly = polyFromRange(i, j);
        upperPoly = polyFromRange(j, i);
        return true;
    };
    if (bestS <= 0 || hit == at(a)) return vertexCut(a);
    if (bestS >= 1 || hit == at(b)) return vertexCut(b);
    if (!canSee(i, hit, -1, a)) return false;
    lowerPoly = polyFromRangeAndPoint(i, a, hit);
    upperPoly = polyFromRangeAndPoint(b, i, hit);
    return true;
}

}  // namespace velmora
