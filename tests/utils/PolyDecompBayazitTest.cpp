#include "utils/PolyDecompBayazit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

double shoelace(const Outline& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

bool isConvex(const PolyDecompBayazit& poly) {
    for (int i = 0; i < static_cast<int>(poly.points.size()); ++i)
        if (poly.isReflex(i)) return false;
    return true;
}

class PolyDecompBayazitTest : public ::testing::Test {
protected:
    void SetUp() override {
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
            EXPECT_GE(pieces.size(), 2u);
        }
        double sum = 0;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.points.size(), 3u);
            EXPECT_TRUE(isConvex(piece));
            sum += shoelace(piece.points);
        }
        EXPECT_NEAR(sum, shoelace(c.outline), 1e-9);
    }
    EXPECT_TRUE(traced.empty());
}

TEST_F(PolyDecompBayazitTest, LShapeGivesTwoQuadrilateralsMeetingAtTheCut) {
    PolyDecompBayazit poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    std::vector<PolyDecompBayazit> pieces;
    poly.decompose(pieces);
    ASSERT_EQ(pieces.size(), 2u);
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
    EXPECT_EQ(reversed.points, (Outline{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // A repeated vertex and a vertex in the middle of an edge disappear.
    PolyDecompBayazit messy({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}});
    EXPECT_EQ(messy.points, square.points);
    // A spike that doubles back is dropped too.
    PolyDecompBayazit spike({{0, 0}, {1, 0}, {1, 1}, {1, 3}, {1, 1}, {0, 1}});
    EXPECT_EQ(spike.points.size(), 4u);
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
        for (const auto& piece : pieces) EXPECT_GE(piece.points.size(), 3u);
    }
    PolyDecompBayazit empty({});
    EXPECT_THROW(empty.at(0), TextError);

    // Random outlines (mostly self-intersecting): the decomposition ends.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coord(-10, 10);
    std::uniform_int_distribution<int> count(3, 14);
    for (int k = 0; k < 300; ++k) {
        Outline o(static_cast<std::size_t>(count(rng)));
        for (auto& p : o) p = Point(std::round(coord(rng)), std::round(coord(rng)));
        PolyDecompBayazit poly(o);
        std::vector<PolyDecompBayazit> pieces;
        poly.decompose(pieces);
        EXPECT_LE(pieces.size(), 4 * o.size() + 8);
    }
}

TEST(MathematicsTest, RoundingAndClamping) {
    struct {
        double v;
        int expected;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {0, 0}, {1e20, 2147483647}, {std::nan(""), 0}};
    for (const auto& c : rounds) EXPECT_EQ(Mathematics::round(c.v), c.expected) << c.v;
    EXPECT_EQ(Mathematics::clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathematics::clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathematics::fclamp(0.5, 1, 2), 1);
    EXPECT_EQ(Mathematics::fclamp(5, 1, 2), 2);
    EXPECT_EQ(Mathematics::fclamp(1.5, 1, 2), 1.5);
}

}  // namespace
}  // namespace velmora
