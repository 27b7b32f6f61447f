/*
 * Feeds fixed contours and strokes to the tessellator and judges only the triangles that come
 * back, never their number or order. Two measures work together: summed area catches overlaps and
 * gaps, while point probes catch triangles that have the right size but lie in the wrong place.
 * The stroke checks reuse one primitive and change it step by step, so their order matters.
 */
#include "platform/gl/Tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace platform::display;

namespace {

// Taking the absolute value per triangle makes winding irrelevant and stops overlaps cancelling
// out: a region covered twice counts twice.
double area(const std::vector<Point>& tris) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Point &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// A point is inside when the three edge cross products do not have mixed signs, so either winding
// works and a point on an edge counts as covered. Keep probes off the edges.
bool covered(const std::vector<Point>& tris, double x, double y) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Point &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        double d1 = (x - b.x) * (a.y - b.y) - (a.x - b.x) * (y - b.y);
        double d2 = (x - c.x) * (b.y - c.y) - (b.x - c.x) * (y - c.y);
        double d3 = (x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace

TEST(TessellatorTest, EvenOddFillsCoverExactlyTheirArea) {
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> contours;
        double area;
        Point inside, outside;
    };
    std::vector<Point> circle;
    for (int i = 0; i < 64; ++i)
        circle.push_back({50 + 20 * std::cos(i * std::numbers::pi / 32), 50 + 20 * std::sin(i * std::numbers::pi / 32)});
    // The area of the 64-sided polygon, about 1254.6, not of the true circle, about 1256.6; the
    // tolerance below would reject the latter.
    double circleArea = 0.5 * 64 * 400 * std::sin(2 * std::numbers::pi / 64);
    std::vector<Case> cases = {
        {"concave L", {{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}}}, 700, {35, 5}, {30, 30}},
        {"square with a hole", {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, 800,
         {5, 15}, {15, 15}},
        {"bow tie (self-crossing)", {{{0, 0}, {20, 20}, {20, 0}, {0, 20}}}, 200, {3, 10}, {10, 3}},
        {"star with a hollow centre", {{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}}, -1, {50, 10}, {50, 50}},
        {"circle", {circle}, circleArea, {50, 50}, {35, 35}},
    };
    for (const auto& c : cases) {
        std::vector<Point> tris;
        tessellator::fill(c.contours, tris);
        ASSERT_EQ(tris.size() % 3, 0u) << c.name;
        // The star's -1 means no area is checked, only its two probes.
        if (c.area > 0) {
            EXPECT_NEAR(area(tris), c.area, 1e-6 * c.area + 1e-9) << c.name;
        }
        EXPECT_TRUE(covered(tris, c.inside.x, c.inside.y)) << c.name;
        EXPECT_FALSE(covered(tris, c.outside.x, c.outside.y)) << c.name;
    }
}

TEST(TessellatorTest, DegenerateInputGivesNoTriangles) {
    std::vector<Point> tris;
    tessellator::fill({{{0, 0}, {10, 0}, {20, 0}}}, tris);  // collinear
    tessellator::fill({{{0, 0}, {10, 10}}}, tris);           // too short
    tessellator::fill({{{0, 0}, {NAN, 3}, {4, 4}}}, tris);   // not a number
    // A NaN vertex in the output would make the sum NaN, which fails this comparison too.
    EXPECT_EQ(area(tris), 0);
}

TEST(TessellatorTest, StrokesHaveTheirThicknessCapsAndJoins) {
    GraphicsStrokePrimitive s;
    s.line.thickness = 4;
    s.line.caps = CapsStyle::NONE;
    s.points = {{0, 0}, {10, 0}};
    std::vector<Point> tris;
    tessellator::stroke(s, tris);
    EXPECT_NEAR(area(tris), 40, 1e-9);
    EXPECT_TRUE(covered(tris, 5, 1.9));
    EXPECT_FALSE(covered(tris, 5, 2.1));
    EXPECT_FALSE(covered(tris, -1, 0));

    s.line.caps = CapsStyle::SQUARE;
    tris.clear();
    tessellator::stroke(s, tris);
    // Each square cap adds half the thickness: (10 + 2 + 2) * 4 = 56.
    EXPECT_NEAR(area(tris), 56, 1e-9);

    s.line.caps = CapsStyle::ROUND;
    tris.clear();
    tessellator::stroke(s, tris);
    EXPECT_TRUE(covered(tris, -1.5, 0));
    // This point is about 2.12 from the end, beyond the radius of 2, though a square cap would
    // cover it.
    EXPECT_FALSE(covered(tris, -1.5, 1.5));

    // A right-angle turn with a miter join fills the outer corner.
    s.points = {{0, 0}, {10, 0}, {10, 10}};
    s.line.caps = CapsStyle::NONE;
    s.line.joints = JointStyle::MITER;
    tris.clear();
    tessellator::stroke(s, tris);
    // The miter's tip is at (12, -2); a bevel cuts from (10, -2) to (12, 0), leaving this point
    // out.
    EXPECT_TRUE(covered(tris, 11.9, -1.9));
    s.line.joints = JointStyle::BEVEL;
    tris.clear();
    tessellator::stroke(s, tris);
    EXPECT_FALSE(covered(tris, 11.9, -1.9));
}
