/*
 * Tests how PolyDecompBayazit cleans and orients an outline in its constructor and how decompose
 * then splits it into convex pieces. Fixed shapes check piece counts, areas and cut positions, and
 * degenerate ones check that the work ends. For harder outlines checkCover verifies the result
 * independently by geometry, and tileOutline and starOutline generate simple polygons to feed it.
 * The fixture collects trace output, so that tests on simple polygons can also require that
 * nothing was traced. A last test covers the rounding and clamping of Mathematics.
 */
#include "utils/PolyDecompBayazit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "utils/Mathematics.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

using Point = PolyDecompBayazit::Point;
using Outline = std::vector<Point>;

// Sums the cross products of neighbouring points, the last one joined to the first, and halves the
// result. The absolute value makes the winding irrelevant: (0,0), (4,0), (0,3) gives 12 / 2 = 6
// either way round.
double shoelace(const Outline& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

// Relies on the class's own isReflex, and so on the orientation that the constructor gives the
// points.
bool isConvex(const PolyDecompBayazit& poly) {
    for (int i = 0; i < static_cast<int>(poly.points.size()); ++i)
        if (poly.isReflex(i)) return false;
    return true;
}

// Twice the signed area of the triangle, as the decomposition's own test.
double cross(const Point& a, const Point& b, const Point& c) {
    // Positive when c lies to the left of the direction from a to b (with y upwards), negative to
    // the right, zero on the line: (0,0), (2,0), (0,1) gives 2.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Inside or on the outline (even-odd crossing with an on-edge check).
bool insideOrOn(const Outline& o, const Point& q) {
    bool in = false;
    for (std::size_t i = 0, n = o.size(); i < n; ++i) {
        const Point& a = o[i];
        const Point& b = o[(i + 1) % n];
        // A point on an edge is settled first, because counting crossings may put it on either
        // side. A cross product near zero accepts the whole line through a and b, so the box
        // around the edge limits it to the part between them.
        if (std::abs(cross(a, b, q)) < 1e-9 && std::min(a.x, b.x) - 1e-9 <= q.x && q.x <= std::max(a.x, b.x) + 1e-9 &&
            std::min(a.y, b.y) - 1e-9 <= q.y && q.y <= std::max(a.y, b.y) + 1e-9)
            return true;
        // Counts the edges crossed by a ray to the right of q. Testing one end above and the other
        // not skips horizontal edges, counts a shared vertex once and keeps the division from
        // being by zero. For (1,1) in a square from (0,0) to (2,2) only the right side is crossed,
        // so the point is inside.
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

// Two convex pieces overlap when no edge of either separates them (with a
// little slack, so that pieces meeting along a cut do not count).
bool overlap(const Outline& p, const Outline& q) {
    // Projects both polygons on the normals of a's edges alone, which is why it is called once for
    // each order of the two.
    auto separated = [](const Outline& a, const Outline& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Point& u = a[i];
            const Point& v = a[(i + 1) % a.size()];
            double nx = u.y - v.y, ny = v.x - u.x;
            // Dividing by the length turns the projections into distances, so the slack below is
            // in the units of the coordinates. Neighbouring points of a must differ, or the length
            // would be 0.
            double len = std::hypot(nx, ny);
            // The ranges start inside out, so the first point sets both ends.
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (const Point& w : a) {
                double d = (nx * w.x + ny * w.y) / len;
                amin = std::min(amin, d);
                amax = std::max(amax, d);
            }
            for (const Point& w : b) {
                double d = (nx * w.x + ny * w.y) / len;
                bmin = std::min(bmin, d);
                bmax = std::max(bmax, d);
            }
            // Unit squares side by side project to [0,1] and [1,2]: 1 <= 1 + 1e-7, so they count
            // as separated.
            if (amax <= bmin + 1e-7 || bmax <= amin + 1e-7) return true;
        }
        return false;
    };
    return !separated(p, q) && !separated(q, p);
}

// Pieces that are convex, lie inside the outline, do not overlap and sum to
// its area cover it exactly. Returns what is wrong, or an empty text.
std::string checkCover(const Outline& outline, const std::vector<PolyDecompBayazit>& pieces) {
    double sum = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Outline& p = pieces[k].points;
        // Comes first, because the edge and area computations below make sense only for real
        // polygons.
        if (p.size() < 3) return "a piece of fewer than 3 points";
        if (!isConvex(pieces[k])) return "piece " + std::to_string(k) + " is concave";
        Point centre(0, 0);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % p.size()];
            // Midpoints are tested as well as corners, because an edge can bridge a notch with
            // both ends on the outline. In an arrow (0,0), (4,2), (0,4), (1,2), an edge from (0,0)
            // to (0,4) has valid ends, but its midpoint (0,2) is outside.
            if (!insideOrOn(outline, a) || !insideOrOn(outline, Point((a.x + b.x) / 2, (a.y + b.y) / 2)))
                return "piece " + std::to_string(k) + " reaches outside the outline";
            centre.x += a.x / static_cast<double>(p.size());
            centre.y += a.y / static_cast<double>(p.size());
        }
        // The average of the corners lies within a convex piece, so this finds a piece that fills
        // a gap while its edges run along the outline.
        if (!insideOrOn(outline, centre)) return "piece " + std::to_string(k) + " lies outside the outline";
        // Comparing with the earlier pieces alone meets each pair once.
        for (std::size_t m = 0; m < k; ++m)
            if (overlap(p, pieces[m].points)) return "pieces " + std::to_string(m) + " and " + std::to_string(k) + " overlap";
        sum += shoelace(p);
    }
    double whole = shoelace(outline);
    // The tolerance grows with the area and does not fall below 1e-7: an outline of area 100 may
    // be off by 1e-5.
    if (std::abs(sum - whole) > 1e-7 * std::max(1.0, whole))
        return "pieces of area " + std::to_string(sum) + " for an outline of " + std::to_string(whole);
    return {};
}

// Writes the points into the failure message, so a generated outline can be repeated as a fixed
// case. The six decimals of std::to_string are enough for multiples of 1/8.
std::string describe(const Outline& o) {
    std::string s;
    for (const Point& p : o) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

// The outline of a random set of grid cells grown from one cell, or nothing
// when the set has a hole or cells meeting only at a corner (not a simple
// polygon).
std::optional<Outline> tileOutline(std::mt19937& rng, int cells, int size) {
    // One empty row and column is added on each side. Cells stay within 1 to size, so looking at a
    // neighbour never leaves the grid.
    std::vector<std::vector<bool>> on(static_cast<std::size_t>(size + 2), std::vector<bool>(static_cast<std::size_t>(size + 2)));
    std::vector<std::pair<int, int>> set{{size / 2 + 1, size / 2 + 1}};
    on[static_cast<std::size_t>(size / 2 + 1)][static_cast<std::size_t>(size / 2 + 1)] = true;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    // Picks a random cell of the set and a random side of it. Tries that hit the border or a taken
    // cell count towards the guard too, so growth ends even when the set cannot reach the wanted
    // number.
    for (int guard = 0; static_cast<int>(set.size()) < cells && guard < 1000; ++guard) {
        auto [x, y] = set[std::uniform_int_distribution<std::size_t>(0, set.size() - 1)(rng)];
        int d = std::uniform_int_distribution<int>(0, 3)(rng);
        int nx = x + dx[d], ny = y + dy[d];
        if (nx < 1 || ny < 1 || nx > size || ny > size || on[static_cast<std::size_t>(nx)][static_cast<std::size_t>(ny)]) continue;
        on[static_cast<std::size_t>(nx)][static_cast<std::size_t>(ny)] = true;
        set.emplace_back(nx, ny);
    }
    auto cell = [&](int x, int y) { return on[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; };
    // Directed boundary edges with the inside on the left; corner (x, y) is
    // the top-left of cell (x, y).
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> next;
    std::size_t edges = 0;
    for (auto [x, y] : set) {
        // A side is kept only if the cell beyond it is empty, so sides between two cells of the
        // set vanish: two cells side by side give 6 edges, not 8. The map leads from the start
        // corner of an edge to its end.
        if (!cell(x, y - 1)) next[{x + 1, y}].push_back({x, y}), ++edges;
        if (!cell(x, y + 1)) next[{x, y + 1}].push_back({x + 1, y + 1}), ++edges;
        if (!cell(x - 1, y)) next[{x, y}].push_back({x, y + 1}), ++edges;
        if (!cell(x + 1, y)) next[{x + 1, y + 1}].push_back({x + 1, y}), ++edges;
    }
    // A corner where two cells touch only diagonally starts two edges. Once these sets are
    // refused, each corner has one successor and the walk below has no choices.
    for (const auto& [from, to] : next)
        if (to.size() != 1) return std::nullopt;  // cells meeting at a corner
    Outline o;
    auto start = next.begin()->first;
    auto at = start;
    // Follows the edges from the smallest corner round to it again. Corners along a straight side
    // are kept, so the outlines also exercise the removal of such points.
    do {
        o.emplace_back(at.first, at.second);
        at = next[at][0];
    } while (at != start && o.size() <= edges);
    // A hole has a loop of its own that this walk does not reach. Eight cells around an empty one
    // have 12 outer and 4 inner edges, so the walk yields 12 points where 16 were counted.
    if (o.size() != edges) return std::nullopt;  // a hole: more than one loop
    return o;
}

// A star-shaped outline: points at rising angles around the origin, on a
// grid of 1/8 (exact in binary). The angles are those of the rounded points
// (rounding can swap two close ones), all different, and no gap between
// neighbours reaches half a turn: the origin then sees the whole outline,
// which is a simple polygon.
Outline starOutline(std::mt19937& rng) {
    // Draws a whole new set of points until one passes the checks below.
    for (;;) {
        int n = std::uniform_int_distribution<int>(3, 24)(rng);
        std::vector<std::pair<double, Point>> around;
        for (int k = 0; k < n; ++k) {
            double a = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
            double r = std::uniform_real_distribution<double>(1, 100)(rng);
            Point p(std::round(r * std::cos(a) * 8) / 8, std::round(r * std::sin(a) * 8) / 8);
            around.emplace_back(std::atan2(p.y, p.x), p);
        }
        std::sort(around.begin(), around.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
        bool simple = true;
        for (int i = 0; i < n; ++i) {
            const auto& u = around[static_cast<std::size_t>(i)];
            const auto& v = around[static_cast<std::size_t>((i + 1) % n)];
            // The last point's neighbour is the first one, a turn further on: from 3.0 to -3.0 the
            // gap is -3.0 + 6.28 - 3.0, about 0.28.
            double gap = i + 1 < n ? v.first - u.first : v.first + 2 * M_PI - u.first;
            // Points on one ray from the origin, or a gap of half a turn or more.
            if (u.second.x * v.second.y - u.second.y * v.second.x <= 0 || gap >= M_PI * 0.95) simple = false;
        }
        if (!simple) continue;
        Outline o;
        for (const auto& [a, p] : around) o.push_back(p);
        return o;
    }
}

class PolyDecompBayazitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda writes into this fixture, so TearDown must put the earlier output back before
        // the fixture is destroyed.
        previous_ = platform::setTraceOutput([this](std::string_view m, const platform::SourcePos&) {
            traced.emplace_back(m);
        });
    }
    void TearDown() override { platform::setTraceOutput(previous_); }
    std::vector<std::string> traced;

private:
    platform::TraceOutput previous_;
};

TEST_F(PolyDecompBayazitTest, SimplePolygonsSplitIntoConvexPiecesOfTheSameArea) {
    struct Case {
        const char* name;
        Outline outline;
        std::size_t pieces;  // 0: any number
    } cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 1},
        {"convex pentagon", {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, 1},
        {"L-shaped hexagon", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        {"L-shaped hexagon, other winding", {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 2},
        {"U shape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0},
        {"arrow", {{0, 0}, {4, 2}, {0, 4}, {1, 2}}, 2},
        {"comb", {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3},
                  {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0},
        {"star", {{0, -10}, {2, -3}, {9, -3}, {3, 1}, {6, 8}, {0, 4}, {-6, 8}, {-3, 1}, {-9, -3}, {-2, -3}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolyDecompBayazit poly(c.outline);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        if (c.pieces) {
            EXPECT_EQ(pieces.size(), c.pieces);
        } else {
            // The rows without a fixed count are concave shapes, so a single piece could not be
            // right.
            EXPECT_GE(pieces.size(), 2u);
        }
        double sum = 0;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.points.size(), 3u);
            EXPECT_TRUE(isConvex(piece));
            sum += shoelace(piece.points);
        }
        // Compared with the outline as given, so cleaning it in the constructor must not change
        // the area either.
        EXPECT_NEAR(sum, shoelace(c.outline), 1e-9);
    }
    EXPECT_TRUE(traced.empty());
}

TEST_F(PolyDecompBayazitTest, LShapeGivesTwoQuadrilateralsMeetingAtTheCut) {
    PolyDecompBayazit poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    std::vector<PolyDecompBayazit> pieces;
    poly.decompose(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    // A cut from (1,1) to (0,0), for example, leaves (0,0), (2,0), (2,1), (1,1) on one side and
    // (0,0), (1,1), (1,2), (0,2) on the other: four corners each, with the two ends of the cut in
    // both.
    EXPECT_EQ(pieces[0].points.size(), 4u);
    EXPECT_EQ(pieces[1].points.size(), 4u);
    // Shared vertices are only the cut's endpoints.
    int shared = 0;
    for (const Point& a : pieces[0].points)
        for (const Point& b : pieces[1].points) shared += a == b;
    EXPECT_EQ(shared, 2);
}

TEST_F(PolyDecompBayazitTest, ConstructorCleansAndOrients) {
    PolyDecompBayazit square({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(square.points, (Outline{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    PolyDecompBayazit reversed({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    // The opposite winding is reversed, so both inputs end up in the same order and from the same
    // first point.
    EXPECT_EQ(reversed.points, (Outline{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // A repeated vertex and a vertex in the middle of an edge disappear.
    PolyDecompBayazit messy({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}});
    EXPECT_EQ(messy.points, square.points);
    // A spike that doubles back is dropped too.
    PolyDecompBayazit spike({{0, 0}, {1, 0}, {1, 1}, {1, 3}, {1, 1}, {0, 1}});
    // Dropping the tip (1,3) brings the two (1,1) points together, and one of them must go as well
    // before the four corners are left.
    EXPECT_EQ(spike.points.size(), 4u);
    // Indexes wrap in both directions: -1 is the last of the four points and 4 is the first again.
    EXPECT_EQ(square.at(-1), Point(0, 1));
    EXPECT_EQ(square.at(4), Point(0, 0));
}

TEST_F(PolyDecompBayazitTest, DegenerateInputNeverCrashesOrHangs) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Outline outline;
    } cases[] = {
        {"empty", {}},
        {"one point", {{1, 1}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"all the same point", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"not a number", {{0, 0}, {nan, 1}, {2, 0}, {1, 3}}},
        {"huge", {{-1e300, -1e300}, {1e300, -1e300}, {0, 0}, {1e300, 1e300}, {-1e300, 1e300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolyDecompBayazit poly(c.outline);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        // Such outlines have no proper cover to compare with, so it is enough that decompose
        // returns and that no piece is smaller than a triangle. In the huge case, products of two
        // coordinates overflow to infinity.
        for (const auto& piece : pieces) EXPECT_GE(piece.points.size(), 3u);
    }
    PolyDecompBayazit empty({});
    // With no points there is nothing to wrap the index around, so even 0 is refused.
    EXPECT_THROW(empty.at(0), TextError);

    // Random outlines (mostly self-intersecting): the decomposition ends.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coord(-10, 10);
    std::uniform_int_distribution<int> count(3, 14);
    for (int k = 0; k < 300; ++k) {
        Outline o(static_cast<std::size_t>(count(rng)));
        // Whole coordinates from -10 to 10 make repeated points and points in one line likely.
        for (auto& p : o) p = Point(std::round(coord(rng)), std::round(coord(rng)));
        PolyDecompBayazit poly(o);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        // A generous limit that catches runaway splitting: 20 pieces for 3 points, 64 for 14.
        EXPECT_LE(pieces.size(), 4 * o.size() + 8);
    }
}

// Outlines where the nearest vertex between the two cut lines is hidden from
// the reflex vertex behind another part of the outline: a cut to it would
// leave the outline.
TEST_F(PolyDecompBayazitTest, CutsOnlyToVerticesTheReflexVertexSees) {
    struct Case {
        const char* name;
        Outline outline;
    } cases[] = {
        {"10-point orthogonal", {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 3}, {1, 3}, {1, 1}, {0, 1}, {0, 0.5}, {0, 0}}},
        {"12-point orthogonal (16 cells)", {{4, 9}, {4, 10}, {8, 10}, {8, 11}, {7, 11}, {7, 12}, {9, 12}, {9, 9}, {10, 9}, {10, 7}, {6, 7}, {6, 9}}},
        {"11 cells", {{2, 5}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {7, 7}, {6, 7}, {6, 8}, {7, 8}, {8, 8}, {8, 7},
                      {8, 6}, {8, 5}, {7, 5}, {7, 4}, {6, 4}, {5, 4}, {5, 5}, {4, 5}, {3, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolyDecompBayazit poly(c.outline);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        // The pieces are checked against the cleaned points, since an input may repeat its first
        // point at the end or carry points along a straight side, as the first case does.
        EXPECT_EQ(checkCover(poly.points, pieces), "");
    }
    EXPECT_TRUE(traced.empty());
}

TEST_F(PolyDecompBayazitTest, GeneratedOutlinesAreCoveredExactlyByConvexPieces) {
    // The seed fixes the generator's numbers, but the standard leaves the distributions'
    // algorithms open, so another standard library may draw other outlines.
    std::mt19937 rng(20240611);
    int tiles = 0, failures = 0;
    while (tiles < 1500) {
        auto outline = tileOutline(rng, std::uniform_int_distribution<int>(2, 30)(rng), 9);
        // Refused sets are not counted, so 1500 outlines are really checked.
        if (!outline) continue;
        ++tiles;
        PolyDecompBayazit poly(*outline);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        std::string wrong = checkCover(poly.points, pieces);
        // All failures are counted but only the first three are printed. The star loop goes on
        // with the same counter and prints while it is at most 6.
        if (!wrong.empty() && ++failures <= 3) ADD_FAILURE() << wrong << " for tiles " << describe(*outline);
    }
    for (int k = 0; k < 2000; ++k) {
        Outline outline = starOutline(rng);
        PolyDecompBayazit poly(outline);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        std::string wrong = checkCover(poly.points, pieces);
        if (!wrong.empty() && ++failures <= 6) ADD_FAILURE() << wrong << " for star " << describe(outline);
    }
    EXPECT_EQ(failures, 0);
    // The message is evaluated only when the check fails, and then traced has a first entry.
    EXPECT_TRUE(traced.empty()) << traced.front();
}

TEST(MathematicsTest, RoundingAndClamping) {
    // Halves round away from zero, a value beyond the int range stops at the largest int, and
    // not-a-number gives 0.
    struct {
        double v;
        int expected;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {0, 0}, {1e20, 2147483647}, {std::nan(""), 0}};
    for (const auto& c : rounds) EXPECT_EQ(Mathematics::round(c.v), c.expected) << c.v;
    EXPECT_EQ(Mathematics::clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathematics::clamp(-5, 0, 3), 0);
    // The limits are 1 and 2, so 0.5 is raised to the lower one.
    EXPECT_EQ(Mathematics::fclamp(0.5, 1, 2), 1);
    EXPECT_EQ(Mathematics::fclamp(5, 1, 2), 2);
    EXPECT_EQ(Mathematics::fclamp(1.5, 1, 2), 1.5);
}

}  // namespace
}  // namespace velmora
