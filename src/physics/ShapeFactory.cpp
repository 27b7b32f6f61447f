/*
 * Turns raw points and sizes into Box2D shapes, or refuses them with a trace. A polygon is checked
 * for range, cleaned into a counter-clockwise outline, split into convex pieces and filtered once
 * more before Box2D sees it; an outline that can't be split is replaced by its convex hull. The
 * helpers share no state, but most of them depend on that counter-clockwise order, which
 * cleanOutline establishes. Boxes, circles and edges need only range and size checks.
 */
#include "physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Trace.h"

namespace velmora {

namespace {

// Stricter than its name: a finite point outside the physics range fails too.
bool finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y) && ShapeFactory::withinExtent(v); }

// Twice the signed area of triangle abc, positive when c lies left of the line from a to b. For
// (0,0), (2,0), (2,1) it is 2 * 1 - 0 * 2 = 2, a left turn.
float cross(b2Vec2 a, b2Vec2 b, b2Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float dist2(b2Vec2 a, b2Vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Distance of b from the line through a and c (or from a when a == c).
float offLine(b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    // The cross product is base times height, so dividing by the base leaves the height. With a =
    // (0,0), c = (4,0) and b = (1,3) it is 12 / 4 = 3.
    float len = std::sqrt(dist2(a, c));
    if (len <= 0.0f) return std::sqrt(dist2(a, b));
    return std::fabs(cross(a, c, b)) / len;
}

// Strictly convex counter-clockwise polygon: every corner turns left by more
// than the merge tolerance (so Box2D keeps every vertex of its hull).
bool strictlyConvex(const std::vector<b2Vec2>& p) {
    size_t n = p.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        if (cross(a, b, c) <= 0.0f) return false;
        // The same half tolerance as in cleanOutline, so a corner that was kept there as
        // significant isn't rejected here for being too flat.
        if (offLine(a, b, c) < ShapeFactory::MERGE_DISTANCE * 0.5f) return false;
    }
    return true;
}

// Needs abc counter-clockwise. Points on the border count as inside, so a vertex lying on a
// would-be diagonal blocks that cut.
bool insideOrOn(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon; triangles as index triples.
bool triangulate(std::span<const b2Vec2> p, std::vector<std::vector<int>>& tris) {
    // Needs at least 3 points, because the last triangle is read from idx[0] to idx[2]. The ears
    // are cut from a list of indices, not points, so that tryMerge can later recognise shared
    // edges by comparing integers.
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            b2Vec2 a = p[ia], b = p[ib], c = p[ic];
            // A reflex or straight corner can't be an ear; its triangle would lie outside the
            // polygon or have no area.
            if (cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                int ik = idx[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                b2Vec2 q = p[ik];
                // A different vertex at the same place as a corner doesn't block the ear. Without
                // this, an outline that touches itself at a point could run out of ears.
                if (dist2(q, a) == 0.0f || dist2(q, b) == 0.0f || dist2(q, c) == 0.0f) continue;
                if (insideOrOn(q, a, b, c)) empty = false;
            }
            if (!empty) continue;
            // Stored in outline order, so each triangle is counter-clockwise as well. The scan
            // then restarts, since removing b changes the corners at a and c.
            tris.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A whole pass without an ear means the outline can't be cut; the caller discards the
        // triangles found so far.
        if (!clipped) return false;
    }
    float last = cross(p[idx[0]], p[idx[1]], p[idx[2]]);
    if (last < 0.0f) return false;               // turned inside out: not a simple polygon
    if (last > 0.0f) tris.push_back({idx[0], idx[1], idx[2]});
    return true;
}

// Each segment must have its ends strictly on opposite sides of the other. (0,0)-(2,2) and
// (0,2)-(2,0) give d1 = 4 and d2 = -4, and likewise for the other pair, so they cross. A zero
// means an end lies on the other's line, and mere touching is not a crossing.
bool segmentsCross(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 d) {
    float d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// True when two edges that do not share a corner cross each other.
bool selfCrossing(std::span<const b2Vec2> p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last edges meet at point 0, so they count as neighbours; starting j at
            // i + 2 leaves out the other neighbouring pairs.
            if (i == 0 && j == n - 1) continue;
            if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Joins two pieces along their shared edge when the result stays strictly
// convex and small enough.
bool tryMerge(const std::vector<int>& a, const std::vector<int>& b, std::span<const b2Vec2> p, int maxVertices,
              std::vector<int>& out) {
    size_t na = a.size(), nb = b.size();
    // The two ends of the shared edge occur in both pieces, hence the 2 taken off: two triangles
    // make a quad of 3 + 3 - 2 = 4.
    if (static_cast<int>(na + nb - 2) > maxVertices) return false;
    for (size_t i = 0; i < na; ++i) {
        int u = a[i], v = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            // Both pieces run counter-clockwise, so they pass along a shared edge in opposite
            // directions. For {0,1,2} and {0,2,3} the edge is 2 to 0 in the first and 0 to 2 in
            // the second, and the joined piece is 0,1,2,3.
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            out.clear();
            for (size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);   // v ... u
            for (size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);       // after u, before v
            std::vector<b2Vec2> pts;
            for (int k : out) pts.push_back(p[k]);
            // `out` has been overwritten even when this is false, so callers may use it only after
            // a true result.
            return strictlyConvex(pts);
        }
    }
    return false;
}

std::vector<b2Vec2> convexHull(std::vector<b2Vec2> pts) {
    // Sorting by x, then y, lets one sweep to the right build the lower chain and one back to the
    // left the upper chain. Popping every turn that isn't strictly left drops collinear points and
    // leaves the hull counter-clockwise.
    std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return pts;
    std::vector<b2Vec2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
        h[k++] = pts[i];
    }
    // The bound t keeps the upper sweep from popping the end of the lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0.0f) --k;
        h[k++] = pts[i - 1];
    }
    // The return sweep ends on the starting point again, so that duplicate is cut off.
    h.resize(k - 1);
    return h;
}

// A piece Box2D accepts: 3 to 8 points, pairwise apart, strictly convex, with area.
bool acceptable(const std::vector<b2Vec2>& piece) {
    // The last gate before b2PolygonShape::Set, which asserts on too few or too many vertices. The
    // distance test covers all pairs, not just neighbours, because Box2D welds any close vertices
    // and could be left with fewer than 3.
    if (piece.size() < 3 || piece.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if (dist2(piece[i], piece[j]) < ShapeFactory::MERGE_DISTANCE * ShapeFactory::MERGE_DISTANCE) return false;
    return strictlyConvex(piece) && ShapeFactory::signedArea2(piece) * 0.5f > ShapeFactory::MIN_AREA;
}

void refuse(std::string_view what, std::string_view why) {
    platform::trace("Shape refused (" + std::string(what) + "): " + std::string(why));
}

}  // namespace

float ShapeFactory::signedArea2(std::span<const b2Vec2> p) {
    if (p.empty()) return 0.0f;
    // Relative to the first point, as Box2D computes it: far from the origin
    // the products of absolute coordinates would swallow a small area.
    const b2Vec2 o = p[0];
    float a = 0.0f;
    // The sum is twice the area, positive for counter-clockwise order: a unit square gives 2, and
    // -2 when reversed. Callers halve it before comparing with MIN_AREA.
    for (size_t i = 0; i < p.size(); ++i) {
        b2Vec2 u = p[i] - o, v = p[(i + 1) % p.size()] - o;
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

std::vector<b2Vec2> ShapeFactory::cleanOutline(std::span<const b2Vec2> points) {
    std::vector<b2Vec2> p;
    const float m2 = MERGE_DISTANCE * MERGE_DISTANCE;
    for (b2Vec2 v : points) {
        // Compared with the last kept point, not the previous input point, so a long run of
        // closely spaced points is thinned out instead of collapsing into one.
        if (!p.empty() && dist2(p.back(), v) < m2) continue;
        p.push_back(v);
    }
    while (p.size() > 1 && dist2(p.front(), p.back()) < m2) p.pop_back();
    // Drop points that lie on the line of their neighbours (spikes included),
    // until none is left.
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // The second test catches a spike, where the outline goes out to b and returns to
            // nearly the same place.
            if (offLine(a, b, c) < MERGE_DISTANCE * 0.5f || dist2(a, c) < m2) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Looks at the point that moved into this slot. At index 0 the unsigned value
                // wraps, and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    if (p.size() < 3) return {};
    float a2 = signedArea2(p);
    if (std::fabs(a2) * 0.5f <= MIN_AREA) return {};
    // Everything downstream reads a left turn as convex, so clockwise input is turned round here.
    if (a2 < 0.0f) std::reverse(p.begin(), p.end());
    return p;
}

// Expects an outline as cleanOutline returns it. An empty result means it crosses itself, can't be
// cut or the bound is below 3; polygon() answers that with the convex hull.
std::vector<std::vector<b2Vec2>> ShapeFactory::convexPieces(std::span<const b2Vec2> outline, int maxVertices) {
    std::vector<std::vector<b2Vec2>> result;
    // A triangle is the smallest convex piece: below 3 there is no split
    // that keeps to the bound (the triangles would exceed it).
    if (maxVertices < 3) {
        platform::trace("convexPieces refused: pieces of at most " + std::to_string(maxVertices) +
                        " vertices, fewer than a triangle's 3");
        return result;
    }
    std::vector<b2Vec2> whole(outline.begin(), outline.end());
    if (static_cast<int>(whole.size()) <= maxVertices && strictlyConvex(whole)) {
        result.push_back(whole);
        return result;
    }
    std::vector<std::vector<int>> pieces;
    if (selfCrossing(outline) || !triangulate(outline, pieces)) return result;
    // Greedy merging of neighbouring pieces across their shared diagonals.
    bool merged = true;
    std::vector<int> joined;
    while (merged) {
        merged = false;
        // Each merge erases a piece and shifts the indices, so both loops stop and the search
        // starts over. The piece count falls every time, so this ends.
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j)
                if (tryMerge(pieces[i], pieces[j], outline, maxVertices, joined) ||
                    tryMerge(pieces[j], pieces[i], outline, maxVertices, joined)) {
                    pieces[i] = joined;
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    for (const auto& piece : pieces) {
        std::vector<b2Vec2> pts;
        for (int k : piece) pts.push_back(outline[k]);
        result.push_back(std::move(pts));
    }
    return result;
}

std::vector<b2PolygonShape> ShapeFactory::polygon(std::span<const b2Vec2> points, std::string_view what) {
    std::vector<b2PolygonShape> shapes;
    // Must come before the cleaning: comparisons with NaN are false, so such a point would pass
    // the distance tests there and be kept.
    for (b2Vec2 v : points)
        if (!finite(v)) {
            refuse(what, "a polygon point is not a finite number within the physics range");
            return shapes;
        }
    std::vector<b2Vec2> outline = cleanOutline(points);
    if (outline.empty()) {
        refuse(what, "a polygon of " + std::to_string(points.size()) +
                         " points has fewer than 3 distinct, non-collinear points or no area");
        return shapes;
    }
    std::vector<std::vector<b2Vec2>> pieces = convexPieces(outline);
    if (pieces.empty()) {
        platform::trace("Shape (" + std::string(what) + "): the polygon crosses itself; its convex hull is used");
        // Cleaned again because the hull can join points that were far from collinear in the
        // outline into nearly straight corners.
        std::vector<b2Vec2> hull = cleanOutline(convexHull(outline));
        if (!hull.empty()) pieces = convexPieces(hull);
    }
    size_t slivers = 0;
    for (const auto& piece : pieces) {
        // A bad piece is skipped on its own, so one sliver doesn't cost the whole polygon.
        if (!acceptable(piece)) {
            ++slivers;
            continue;
        }
        b2PolygonShape s;
        s.Set(piece.data(), static_cast<int32>(piece.size()));
        shapes.push_back(s);
    }
    if (slivers > 0 && !shapes.empty())
        platform::trace("Shape (" + std::string(what) + "): " + std::to_string(slivers) +
                        " sliver piece(s) without area left out");
    if (shapes.empty()) refuse(what, "no piece of the polygon has an area");
    return shapes;
}

std::optional<b2PolygonShape> ShapeFactory::box(float hx, float hy, b2Vec2 center, float angle, std::string_view what) {
    // The limit applies to half sides, so a full side may reach twice MAX_EXTENT.
    if (!std::isfinite(hx) || !std::isfinite(hy) || !finite(center) || !std::isfinite(angle) ||
        std::fabs(hx) > MAX_EXTENT || std::fabs(hy) > MAX_EXTENT) {
        refuse(what, "a box value is not a finite number within the physics range");
        return std::nullopt;
    }
    // Full sides are compared, and negative ones are refused here too: hx = -3 gives -6, which is
    // below the minimum.
    if (hx * 2 < MERGE_DISTANCE || hy * 2 < MERGE_DISTANCE) {
        refuse(what, "a box of " + std::to_string(hx * 2) + " x " + std::to_string(hy * 2) + " is too small");
        return std::nullopt;
    }
    b2PolygonShape s;
    s.SetAsBox(hx, hy, center, angle);
    return s;
}

std::optional<b2CircleShape> ShapeFactory::circle(b2Vec2 center, float radius, std::string_view what) {
    if (!finite(center) || !std::isfinite(radius) || radius > MAX_EXTENT) {
        refuse(what, "a circle value is not a finite number within the physics range");
        return std::nullopt;
    }
    // Zero and negative radii end here; NaN and infinity were refused above.
    if (!(radius > 0.0f)) {
        refuse(what, "a circle's radius " + std::to_string(radius) + " is not positive");
        return std::nullopt;
    }
    b2CircleShape s;
    s.m_radius = radius;
    s.m_p = center;
    return s;
}

std::optional<b2EdgeShape> ShapeFactory::edge(b2Vec2 v1, b2Vec2 v2, std::string_view what) {
    if (!finite(v1) || !finite(v2)) {
        refuse(what, "an edge point is not a finite number within the physics range");
        return std::nullopt;
    }
    if (dist2(v1, v2) < MERGE_DISTANCE * MERGE_DISTANCE) {
        refuse(what, "an edge's two ends are one point");
        return std::nullopt;
    }
    b2EdgeShape s;
    s.SetTwoSided(v1, v2);
    return s;
}

std::optional<b2EdgeShape> ShapeFactory::edge(b2Vec2 v0, b2Vec2 v1, b2Vec2 v2, b2Vec2 v3, bool oneSided,
                                              std::string_view what) {
    // Only the ghost vertices are checked here; the two-point edge() below checks v1 and v2 and
    // their distance.
    if (!finite(v0) || !finite(v3)) {
        refuse(what, "a ghost vertex is not a finite number");
        return std::nullopt;
    }
    auto s = edge(v1, v2, what);
    if (!s) return s;
    if (oneSided) {
        s->SetOneSided(v0, v1, v2, v3);
    } else {
        // The edge is already two-sided from SetTwoSided, and SetOneSided would change that, so
        // the ghost vertices are written directly.
        s->m_vertex0 = v0;
        s->m_vertex3 = v3;
    }
    return s;
}

}  // namespace velmora
