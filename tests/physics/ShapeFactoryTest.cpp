/*
 * Checks that ShapeFactory turns outlines, circles, boxes and edges into Box2D shapes, and answers
 * input it can't use with an empty result and a trace message rather than an abort. TraceCapture
 * collects the messages while it lives, so a test can look for the one its own call gave. Accepted
 * polygons are judged in two ways: area adds up the pieces for comparison with the outline, and
 * simulate hands them to a real b2World, where Box2D's own asserts apply. The circle, edge and
 * convexPieces tests read the returned values directly.
 */
#include "physics/ShapeFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/Trace.h"

using velmora::ShapeFactory;

namespace {

// Holds the trace output for its lifetime and then puts back the one before. The installed
// callback keeps a pointer to this object, so it must not be copied or moved, and nested captures
// must end in reverse order, as locals do.
struct TraceCapture {
    std::vector<std::string> lines;
    platform::TraceOutput previous;
    TraceCapture() {
        previous = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { lines.emplace_back(m); });
    }
    ~TraceCapture() { platform::setTraceOutput(previous); }
    bool contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Shoelace formula: half the sum of the cross products of neighbouring vertices, positive when
// they run counterclockwise. For the unit square (0,0) (1,0) (1,1) (0,1) the terms are 0, 1, 1, 0,
// so the area is 1.
float area(const b2PolygonShape& s) {
    float a = 0;
    for (int i = 0; i < s.m_count; ++i) {
        // The modulo joins the last vertex to the first; without it the closing side would be
        // missing from the sum.
        b2Vec2 u = s.m_vertices[i], v = s.m_vertices[(i + 1) % s.m_count];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Puts every piece on a dynamic body with density, so that Box2D computes
// its mass (which asserts on a degenerate polygon) and steps once.
void simulate(const std::vector<b2PolygonShape>& shapes) {
    b2World world(b2Vec2(0, 10));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bd);
    for (const auto& s : shapes) {
        // A failed ASSERT returns from simulate only: the world is not stepped, but the calling
        // test goes on with its next case.
        ASSERT_GE(s.m_count, 3);
        ASSERT_LE(s.m_count, b2_maxPolygonVertices);
        body->CreateFixture(&s, 1.0f);
    }
    world.Step(0.01f, 3, 3);
}

// Vertices of a regular n-gon, starting at angle 0 and running counterclockwise by 2*pi/n. Its
// area is n/2 * r^2 * sin(2*pi/n), which the tests use as the expected value.
std::vector<b2Vec2> regular(int n, float r, b2Vec2 c = b2Vec2(0, 0)) {
    std::vector<b2Vec2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * b2_pi * static_cast<float>(i) / static_cast<float>(n);
        p.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return p;
}

}  // namespace

// Each outline here has no usable area for its own reason: too few points, points on one line,
// repeated points, a size of only 0.001, or a coordinate that is not a number.
TEST(ShapeFactoryTest, BadPolygonsAreRefusedWithATraceNeverAnAbort) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<b2Vec2> points;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"two points", {{0, 0}, {1, 0}}},
        {"three collinear", {{0, 0}, {1, 0}, {2, 0}}},
        {"five collinear, back and forth", {{0, 0}, {3, 0}, {1, 0}, {2, 0}, {-1, 0}}},
        {"one point repeated", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"tiny triangle", {{0, 0}, {0.001f, 0}, {0, 0.001f}}},
        {"zero-area square", {{0, 0}, {1, 0}, {1, 0}, {0, 0}}},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message left by an earlier case can't satisfy the
        // check.
        TraceCapture trace;
        auto shapes = ShapeFactory::polygon(c.points, c.name);
        EXPECT_TRUE(shapes.empty()) << c.name;
        EXPECT_TRUE(trace.contains(std::string("Shape refused (") + c.name + ")")) << c.name;
    }
}

// Cutting an outline into pieces must neither lose nor add area, whatever the winding or the
// number of vertices. The L is a 2 x 1 and a 1 x 1 part, so 3; the U is 3 x 2 less a 1 x 1 notch,
// so 5.
TEST(ShapeFactoryTest, PolygonsBecomeValidConvexPiecesOfTheSameArea) {
    struct Case {
        const char* name;
        std::vector<b2Vec2> points;
        size_t pieces;      // 0: any number
        float expectArea;
    };
    // One vertex more than the eight that Box2D's default b2_maxPolygonVertices allows, so a
    // single shape can't hold it and two pieces are expected.
    std::vector<b2Vec2> nonagon = regular(9, 1.0f);
    float nonagonArea = 0.5f * 9 * std::sin(2 * b2_pi / 9);
    std::vector<b2Vec2> circle40 = regular(40, 5.0f);
    float circle40Area = 0.5f * 40 * 25 * std::sin(2 * b2_pi / 40);
    const std::vector<Case> cases = {
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1.0f},
        {"square with a near-duplicate corner", {{0, 0}, {1, 0}, {1.0001f, 0.0001f}, {1, 1}, {0, 1}}, 1, 1.0f},
        {"square with points on its sides", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}}, 1, 1.0f},
        {"nine vertices", nonagon, 2, nonagonArea},
        {"forty vertices", circle40, 0, circle40Area},
        {"L shape (concave)", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 3.0f},
        {"U shape (concave)", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 5.0f},
    };
    for (const auto& c : cases) {
        auto shapes = ShapeFactory::polygon(c.points, c.name);
        ASSERT_FALSE(shapes.empty()) << c.name;
        // The count is pinned only where it is part of the expectation; the cases with 0 leave the
        // way of cutting open and rely on the area.
        if (c.pieces) {
            EXPECT_EQ(shapes.size(), c.pieces) << c.name;
        }
        float sum = 0;
        for (const auto& s : shapes) sum += area(s);
        EXPECT_NEAR(sum, c.expectArea, 1e-3f) << c.name;
        simulate(shapes);
    }
}

TEST(ShapeFactoryTest, SmallPolygonFarFromTheOriginIsKept) {
    // A 0.1 x 0.1 square 1000 units away (a small shape at 10,000 pixels):
    // its area is measured where it lies, not swallowed by rounding.
    const std::vector<b2Vec2> square = {{1000, 1000}, {1000.1f, 1000}, {1000.1f, 1000.1f}, {1000, 1000.1f}};
    auto shapes = ShapeFactory::polygon(square, "far square");
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].m_count, 4);
    EXPECT_NEAR(shapes[0].m_centroid.x, 1000.05f, 1e-3f);
    // signedArea2 gives twice the area, hence the half. The margin of 1e-4 leaves room for 1000.1f
    // itself, since floats near 1000 are about 0.00006 apart.
    EXPECT_NEAR(ShapeFactory::signedArea2(square) * 0.5f, 0.01f, 1e-4f);
}

// The side from (0,0) to (3,3) crosses the one from (3,0) to (0,1) at x = 0.75. The hull's cross
// products are 0, 9, 3 and 0, which gives the expected area of 6.
TEST(ShapeFactoryTest, SelfCrossingOutlineFallsBackToItsHull) {
    TraceCapture trace;
    // A bow tie with unequal wings: its hull is the quadrilateral (0,0) (3,0) (3,3) (0,1).
    std::vector<b2Vec2> bowtie = {{0, 0}, {3, 3}, {3, 0}, {0, 1}};
    auto shapes = ShapeFactory::polygon(bowtie, "bow tie");
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(area(shapes[0]), 6.0f, 1e-4f);
    EXPECT_TRUE(trace.contains("crosses itself"));
    simulate(shapes);
}

// Rising angles with random radii give spiky, mostly concave outlines. The seed is fixed, so a
// failing round number can be run again with the same library. Counts of 1 and 2 are included on
// purpose of coverage: they can't form a polygon and must simply yield no pieces.
TEST(ShapeFactoryTest, RandomStarPolygonsNeverAbort) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> radius(0.0f, 3.0f);
    std::uniform_int_distribution<int> count(1, 24);
    TraceCapture quiet;
    for (int round = 0; round < 300; ++round) {
        int n = count(rng);
        std::vector<b2Vec2> p;
        for (int i = 0; i < n; ++i) {
            float a = 2.0f * b2_pi * static_cast<float>(i) / static_cast<float>(n);
            float r = radius(rng);
            // Every third round shrinks the radii to at most 0.006, around and below the lengths
            // that Box2D treats as distinct points.
            if (round % 3 == 0) r *= 0.002f;  // tiny
            p.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        auto shapes = ShapeFactory::polygon(p, "random");
        simulate(shapes);
        auto outline = ShapeFactory::cleanOutline(p);
        // There is an area to compare only if the outline survived cleaning and gave pieces; a
        // refused outline is a valid outcome here.
        if (!outline.empty() && !shapes.empty()) {
            // Slivers without area may be left out: 1% of the area at most.
            float sum = 0;
            for (const auto& s : shapes) sum += area(s);
            float whole = ShapeFactory::signedArea2(outline) * 0.5f;
            // The margin is 1% for an area above 0.1 and a fixed 0.001 below it: an area of 20 may
            // differ by 0.2, one of 0.05 by 0.001.
            EXPECT_NEAR(sum, whole, std::max(1e-3f, whole * 0.01f)) << "round " << round;
        }
    }
}

TEST(ShapeFactoryTest, CirclesBoxesAndEdgesAreValidated) {
    TraceCapture trace;
    EXPECT_FALSE(ShapeFactory::circle(b2Vec2(0, 0), 0.0f, "zero circle"));
    EXPECT_FALSE(ShapeFactory::circle(b2Vec2(0, 0), -1.0f, "negative circle"));
    EXPECT_FALSE(ShapeFactory::circle(b2Vec2(std::nanf(""), 0), 1.0f, "nan circle"));
    auto c = ShapeFactory::circle(b2Vec2(1, 2), 0.5f, "circle");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(c->m_p.y, 2.0f);

    EXPECT_FALSE(ShapeFactory::box(0.0f, 1.0f, b2Vec2(0, 0), 0, "flat box"));
    auto b = ShapeFactory::box(1.0f, 2.0f, b2Vec2(0, 0), 0, "box");
    ASSERT_TRUE(b);
    // The sizes given to box are half extents: 1 and 2 make a box of 2 x 4, so the area is 8.
    EXPECT_NEAR(area(*b), 8.0f, 1e-5f);

    EXPECT_FALSE(ShapeFactory::edge(b2Vec2(1, 1), b2Vec2(1, 1), "point edge"));
    auto two = ShapeFactory::edge(b2Vec2(0, 0), b2Vec2(1, 0), "edge");
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->m_oneSided);
    // The outer two points are the neighbours of the edge and end up in m_vertex0 and m_vertex3.
    // The flag alone decides whether the edge is one-sided; having neighbours does not.
    auto ghost = ShapeFactory::edge(b2Vec2(-1, 0), b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), false, "ghost");
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->m_oneSided);
    EXPECT_FLOAT_EQ(ghost->m_vertex0.x, -1.0f);
    EXPECT_FLOAT_EQ(ghost->m_vertex3.x, 2.0f);
    auto one = ShapeFactory::edge(b2Vec2(-1, 0), b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), true, "one-sided");
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->m_oneSided);
    // One capture served the whole test, so the names tell the five refusals apart.
    for (const char* name : {"zero circle", "negative circle", "nan circle", "flat box", "point edge"})
        EXPECT_TRUE(trace.contains(std::string("Shape refused (") + name + ")")) << name;
}

// Pieces of at most maxVertices vertices: a triangle is the smallest convex
// piece, so a bound below 3 is refused (told, no pieces), never answered
// with pieces larger than it allows.
TEST(ShapeFactoryTest, ConvexPiecesKeepToTheirBoundAndRefuseOneBelowATriangle) {
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Includes zero and the most negative int, which must be refused like 2 rather than wrap round
    // in some later arithmetic.
    for (int most : {2, 1, 0, -1, INT_MIN}) {
        TraceCapture trace;
        EXPECT_TRUE(ShapeFactory::convexPieces(square, most).empty()) << most;
        EXPECT_TRUE(trace.contains("convexPieces refused")) << most;
    }
    struct Case {
        int most;
        std::size_t pieces, largest;
    };
    // A bound of 3 forces the square into two triangles, while 4 lets it stay whole. INT_MAX must
    // act as no limit, without overflowing.
    for (Case c : {Case{3, 2, 3}, Case{4, 1, 4}, Case{INT_MAX, 1, 4}}) {
        TraceCapture trace;
        const auto pieces = ShapeFactory::convexPieces(square, c.most);
        EXPECT_EQ(pieces.size(), c.pieces) << c.most;
        std::size_t largest = 0;
        for (const auto& p : pieces) largest = std::max(largest, p.size());
        EXPECT_EQ(largest, c.largest) << c.most;
        // An accepted bound is silent; a message here would mean that a valid call was reported as
        // refused.
        EXPECT_TRUE(trace.lines.empty()) << c.most;
    }
}
