#include "utils/PolyDecompBayazit.h"

#include <algorithm>
#include <limits>

#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

constexpr double kSamePoint = 2.2250738585072014e-308;  // smallest positive normal double
constexpr double kParallel = 2.2250738585072014e-308;
constexpr double kNoCandidate = 1.7976931348623157e308;  // largest double

}  // namespace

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

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const {
    std::vector<Point> out;
    int n = size();
    if (n == 0) return PolyDecompBayazit({});
    lower = (lower % n + n) % n;
    upper = (upper % n + n) % n;
    if (lower < upper) {
        out.assign(points.begin() + lower, points.begin() + upper + 1);
    } else {
        out.assign(points.begin() + lower, points.end());
        out.insert(out.end(), points.begin(), points.begin() + upper + 1);
    }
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

    if (!foundLower || !foundUpper) return keepUnsplit("no cut found (not a simple polygon?)");
    std::optional<PolyDecompBayazit> lowerPoly, upperPoly;
    if ((upperIndex + 1) % n == lowerIndex) {
        // No vertex between the two cuts: cut to the middle of them.
        Point split((lowerPoint.x + upperPoint.x) * 0.5, (lowerPoint.y + upperPoint.y) * 0.5);
        lowerPoly = polyFromRange(i, upperIndex);
        lowerPoly->points.push_back(split);
        upperPoly = polyFromRange(lowerIndex, i);
        upperPoly->points.push_back(split);
    } else {
        // Cut to the nearest vertex between them that the reflex vertex sees.
        if (upperIndex < lowerIndex) upperIndex += n;
        double closestDist = kNoCandidate;
        int closestIndex = 0;
        bool found = false;
        for (int j = lowerIndex; j <= upperIndex; ++j) {
            if (leftOn(at(i - 1), at(i), at(j)) && rightOn(at(i + 1), at(i), at(j))) {
                double d = sqdist(at(i), at(j));
                if (d < closestDist) {
                    closestDist = d;
                    closestIndex = j % n;
                    found = true;
                }
            }
        }
        if (!found || closestIndex == i) return keepUnsplit("no vertex to cut to (not a simple polygon?)");
        lowerPoly = polyFromRange(i, closestIndex);
        upperPoly = polyFromRange(closestIndex, i);
    }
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

}  // namespace velmora
