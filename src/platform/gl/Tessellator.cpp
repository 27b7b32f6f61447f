/*
 * Turns outlines into plain triangle lists, three points per triangle, appended to the caller's
 * list without clearing it. Fills sweep downwards through horizontal slabs bounded by the
 * vertices' y values, split further where edges cross, and turn the spans between paired edges
 * into trapezoids. Strokes are put together from one quad per segment plus joins and caps, and
 * these pieces may overlap. The working lists belong to the thread and are reused, so their
 * contents mean nothing between calls.
 */
#include "platform/gl/Tessellator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::display::tessellator {

namespace {

// A side of a contour, stored top to bottom. Horizontal sides are never stored, so xAt() does not
// divide by zero.
struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    double xAt(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

// Two triangles that share the diagonal from (l0, y0) to (r1, y1). A shape without width at both
// ends is dropped; one that is pointed at one end gives one triangle of no area.
void trapezoid(std::vector<Point>& out, double y0, double y1, double l0, double r0, double l1, double r1) {
    // (l0, y0) (r0, y0) (r1, y1) (l1, y1)
    if (r0 - l0 <= 0 && r1 - l1 <= 0) return;
    out.push_back({l0, y0});
    out.push_back({r0, y0});
    out.push_back({r1, y1});
    out.push_back({l0, y0});
    out.push_back({r1, y1});
    out.push_back({l1, y1});
}

// Fills one slab [ya, yb] in which no two active edges cross.
void slab(const std::vector<const Edge*>& active, double ya, double yb, std::vector<Point>& out,
          std::vector<std::pair<double, double>>& xs) {
    xs.clear();
    for (const Edge* e : active) xs.push_back({e->xAt(ya), e->xAt(yb)});
    // Ordering by the sum of both x values compares the edges at mid-slab, which settles edges
    // that meet at one end. Edges running 0 to 10 and 0 to 4 have sums 10 and 4, so the second is
    // on the left.
    std::sort(xs.begin(), xs.end(), [](const auto& a, const auto& b) { return a.first + a.second < b.first + b.second; });
    // Pairs neighbours, 0 with 1 and 2 with 3, which gives the even-odd rule: the space between 1
    // and 2 stays empty.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        trapezoid(out, ya, yb, xs[i].first, xs[i + 1].first, xs[i].second, xs[i + 1].second);
}

// The lowest y in (ya, yb) at which two active edges cross, or yb.
double firstCrossing(const std::vector<const Edge*>& active, double ya, double yb) {
    double best = yb;
    const double eps = 1e-9 * std::max(1.0, std::abs(yb - ya));
    for (std::size_t i = 0; i < active.size(); ++i) {
        double ai = active[i]->xAt(ya), bi = active[i]->xAt(yb);
        for (std::size_t j = i + 1; j < active.size(); ++j) {
            double da = ai - active[j]->xAt(ya), db = bi - active[j]->xAt(yb);
            // A crossing shows as a change of sign in the distance between two edges. With da = -2
            // and db = 6 over a slab from 0 to 8, t = 0.25 and they meet at y = 2. The tolerance
            // keeps edges that merely touch at an end from counting.
            if ((da < -1e-9 && db > 1e-9) || (da > 1e-9 && db < -1e-9)) {
                double t = da / (da - db);
                double y = ya + t * (yb - ya);
                // Requiring y to lie beyond ya makes each split in fill() move forward.
                if (y > ya + eps && y < best) best = y;
            }
        }
    }
    return best;
}

void disc(std::vector<Point>& out, const Point& c, double r) {
    // Larger discs get more sides, between 8 and 48: radius 4 gives 10, radius 1 gives 8 and
    // radius 20 gives 48.
    int n = std::clamp(static_cast<int>(std::ceil(r * 2.5)), 8, 48);
    Point prev{c.x + r, c.y};
    for (int i = 1; i <= n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        Point p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        out.push_back(c);
        out.push_back(prev);
        out.push_back(p);
        prev = p;
    }
}

// The corners must be given in order around the shape, as the split runs from a to c.
void quad(std::vector<Point>& out, const Point& a, const Point& b, const Point& c, const Point& d) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

// Working lists kept from one call to the next: drawings rebuilt every frame
// are tessellated without allocating.
struct FillScratch {
    std::vector<Edge> edges;
    std::vector<double> ys;
    // Points into edges, so that list must be complete and sorted before the sweep starts.
    std::vector<const Edge*> active;
    std::vector<std::pair<double, double>> xs;
};

}  // namespace

// Fills all contours together by the even-odd rule, so a contour inside another cuts a hole
// whichever way it winds. A square from (0, 0) to (10, 10) has one slab and gives six points.
void fill(const std::vector<std::vector<Point>>& contours, std::vector<Point>& out) {
    thread_local FillScratch scratchLists;
    auto& edges = scratchLists.edges;
    auto& ys = scratchLists.ys;
    edges.clear();
    ys.clear();
    for (const auto& c : contours) {
        if (c.size() < 3) continue;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            // This happens before anything is appended, so one coordinate that is not finite
            // leaves out untouched.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            ys.push_back(a.y);
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y});
            else
                edges.push_back({b.x, b.y, a.x, a.y});
        }
    }
    if (edges.size() < 2) return;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    auto& active = scratchLists.active;
    auto& scratch = scratchLists.xs;
    active.clear();
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        double ya = ys[k], yb = ys[k + 1];
        while (next < edges.size() && edges[next].y0 <= ya) active.push_back(&edges[next++]);
        // Both ends of each edge are in ys, so the edges that remain span the whole slab.
        active.erase(std::remove_if(active.begin(), active.end(), [ya](const Edge* e) { return e->y1 <= ya; }),
                     active.end());
        if (active.size() < 2) continue;
        // Edges that cross inside the slab split it at the crossing.
        double y = ya;
        // Limits the work on heavily tangled outlines; after 256 splits the rest of the slab is
        // filled in one piece below.
        for (int guard = 0; guard < 256 && y < yb; ++guard) {
            double stop = firstCrossing(active, y, yb);
            slab(active, y, stop, out, scratch);
            y = stop;
        }
        if (y < yb) slab(active, y, yb, out, scratch);
    }
}

// Appends the triangles of a line. Thickness below 1 is drawn as 1, so h is at least 0.5.
void stroke(const GraphicsStrokePrimitive& s, std::vector<Point>& out) {
    // Consecutive duplicate points carry no direction.
    thread_local std::vector<Point> pts;
    pts.clear();
    for (const auto& p : s.points)
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    double h = std::max(s.line.thickness, 1.0) / 2;
    if (pts.size() < 2) {
        // A line reduced to a single point shows as a dot with round caps and as nothing with the
        // others.
        if (pts.size() == 1 && s.line.caps == CapsStyle::ROUND) disc(out, pts[0], h);
        return;
    }
    // The outline counts as closed only if its last point repeats the first; otherwise its ends
    // get caps.
    bool closed = s.closed && pts.size() > 2 && pts.front() == pts.back();
    std::size_t n = pts.size();
    // i must be at most n - 2, and dropping the duplicates keeps len above zero.
    auto dirOf = [&](std::size_t i) {
        double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
        double len = std::hypot(dx, dy);
        return Point{dx / len, dy / len};
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Point d = dirOf(i);
        Point nrm{-d.y * h, d.x * h};
        Point a = pts[i], b = pts[i + 1];
        if (!closed && s.line.caps == CapsStyle::SQUARE) {
            if (i == 0) a = {a.x - d.x * h, a.y - d.y * h};
            if (i + 2 == n) b = {b.x + d.x * h, b.y + d.y * h};
        }
        quad(out, {a.x + nrm.x, a.y + nrm.y}, {b.x + nrm.x, b.y + nrm.y}, {b.x - nrm.x, b.y - nrm.y},
             {a.x - nrm.x, a.y - nrm.y});
    }
    // Joins at the inner points (and where a closed outline meets itself).
    auto join = [&](std::size_t before, std::size_t after, const Point& at) {
        if (s.line.joints == JointStyle::ROUND) {
            disc(out, at, h);
            return;
        }
        Point d0 = dirOf(before), d1 = dirOf(after);
        double cross = d0.x * d1.y - d0.y * d1.x;
        // Parallel directions have no outer side, so a straight run or a full reversal gets no
        // bevel or mitre.
        if (std::abs(cross) < 1e-12) return;
        double side = cross > 0 ? -1 : 1;  // the outer side of the turn
        Point o0{at.x - d0.y * h * side, at.y + d0.x * h * side};
        Point o1{at.x - d1.y * h * side, at.y + d1.x * h * side};
        out.push_back(at);
        out.push_back(o0);
        out.push_back(o1);
        if (s.line.joints == JointStyle::MITER) {
            // The cosine of half the turn, from the dot product of the directions. In a
            // right-angle turn it is 0.707, so the tip reaches 1.414 * h and needs a miterLimit of
            // at least that; beyond the limit the bevel triangle above remains.
            double cosHalf = std::sqrt(std::max(0.0, (1 + d0.x * d1.x + d0.y * d1.y) / 2));
            if (cosHalf > 1e-6 && 1 / cosHalf <= s.line.miterLimit) {
                Point mid{(o0.x + o1.x) / 2 - at.x, (o0.y + o1.y) / 2 - at.y};
                double len = std::hypot(mid.x, mid.y);
                if (len > 1e-12) {
                    double reach = h / cosHalf;
                    Point tip{at.x + mid.x / len * reach, at.y + mid.y / len * reach};
                    out.push_back(o0);
                    out.push_back(tip);
                    out.push_back(o1);
                }
            }
        }
    };
    for (std::size_t i = 1; i + 1 < n; ++i) join(i - 1, i, pts[i]);
    if (closed) {
        // The last segment meets the first at pts[0], which equals the last point, so one join
        // closes the outline.
        join(n - 2, 0, pts[0]);
    } else if (s.line.caps == CapsStyle::ROUND) {
        disc(out, pts.front(), h);
        disc(out, pts.back(), h);
    }
}

}  // namespace platform::display::tessellator
