#include "models/collision/CollisionActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "CollisionFixture.h"
#include "support/TraceRecorder.h"

namespace velmora::testing {
namespace {

using platform::display::Rectangle;

class CollisionActorTest : public CollisionFixture {
protected:
    void SetUp() override {
        CollisionFixture::SetUp();
        allGroupsCollide(3);
    }
    // A mover of group 0 whose own mask tests against the given groups.
    static void obstacles(TestActor& mover, std::vector<int> types) { mover.HITBOX->collideTypes = std::move(types); }
    // Gives the actor a compound of one w x h hitbox at (0, 0) as its own mask and mask in use.
    static std::shared_ptr<Masklist> compound(TestActor& actor, int w, int h) {
        auto list = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(w, h)},
                                               &actor);
        actor.HITBOX = list;
        actor.setShape(list);
        return list;
    }
};

TEST_F(CollisionActorTest, FreeMovesAndFractions) {
    TestActor mover(0, 10, 10, 0, 0);  // realX 5
    obstacles(mover, {3});
    TestActor wall(3, 2, 10, 12, 0);
    join(wall);

    mover.moveActorBy(5, 0);  // collisions off by default: straight through
    EXPECT_EQ(mover.realX, 10);
    EXPECT_EQ(mover.colX, 5);

    TestActor free(0, 10, 10, 100, 0);
    obstacles(free, {3});
    free.moveActorBy(2.5, 0, false);
    EXPECT_EQ(free.realX, 107.5);
    EXPECT_EQ(free.colX, 102.5);
    free.moveActorBy(0, -0.25, false);
    EXPECT_EQ(free.realY, 4.75);

    // The destination is tested at ceil(realX + 2.5): a wall only the rounded-up
    // box reaches blocks the move, which then stops flush against it.
    TestActor near(0, 10, 10, 0, 50);  // realX 5; the box at 7.5 would end at 12.5
    obstacles(near, {3});
    TestActor edge(3, 2, 10, 12.6, 50);
    join(edge);
    near.moveActorBy(2.5, 0, false);
    EXPECT_DOUBLE_EQ(near.colX + near.cacheWidth, 12.6);
    EXPECT_EQ(near.simpleCollisions.size(), 1u);
}

TEST_F(CollisionActorTest, ZeroMoveLeavesEverything) {
    TestActor mover(0, 10, 10, 0, 0);
    obstacles(mover, {3});
    TestActor wall(3, 10, 10, 15, 0);
    join(wall);
    mover.moveActorBy(10, 0, false);
    ASSERT_EQ(mover.simpleCollisions.size(), 1u);
    Collision* event = mover.simpleCollisions.at(0).second;
    mover.moveActorBy(0, 0, false);
    EXPECT_FALSE(event->remove);
    mover.moveActorBy(-1, 0);
    EXPECT_TRUE(event->remove);
    EXPECT_TRUE(event->linkedCollision->remove);
}

TEST_F(CollisionActorTest, NonFiniteDistancesAreRefusedWithATrace) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double dx, dy;
        bool noCollision, sweep;
    };
    const Case cases[] = {
        {inf, 0, false, true},  {-inf, 0, false, true}, {nan, 0, false, true}, {0, inf, false, true},
        {0, nan, false, true},  {inf, 0, false, false}, {nan, 3, false, false}, {inf, inf, true, false},
        {2, nan, true, false},
    };
    for (const Case& c : cases) {
        groups.members.clear();
        TestActor mover(0, 10, 10, 0, 0);
        obstacles(mover, {3});
        TestActor wall(3, 10, 10, 15, 0);
        join(wall);
        mover.moveActorBy(10, 0, false);  // an event to keep
        ASSERT_EQ(mover.simpleCollisions.size(), 1u);
        Collision* event = mover.simpleCollisions.at(0).second;
        const double x = mover.realX, y = mover.realY;
        TraceRecorder trace;
        mover.moveActorBy(c.dx, c.dy, c.noCollision, c.sweep);
        EXPECT_EQ(mover.realX, x) << c.dx << "," << c.dy;
        EXPECT_EQ(mover.realY, y) << c.dx << "," << c.dy;
        EXPECT_FALSE(event->remove);
        ASSERT_EQ(trace.lines.size(), 1u) << c.dx << "," << c.dy;
        EXPECT_NE(trace.lines[0].text.find("moveActorBy refused"), std::string::npos);
        EXPECT_NE(trace.lines[0].text.find("not a finite number"), std::string::npos);
    }
}

// A query at a place that is no number answers nothing, with a trace: it
// used to test the actor where it stood (the place was refused) and report
// the member beside it. A finite place far away is a place like any other.
TEST_F(CollisionActorTest, QueriesAtAPlaceThatIsNoNumberAnswerNothingWithATrace) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> places[] = {{nan, 5}, {5, nan}, {inf, 5}, {-inf, 5}, {5, -inf}, {nan, inf}};
    for (auto [x, y] : places) {
        groups.members.clear();
        TestActor mover(0, 10, 10, 0, 0);
        obstacles(mover, {3});
        TestActor beside(3, 10, 10, 2, 0);  // overlaps the mover where it stands
        join(beside);
        const std::string row = std::to_string(x) + ", " + std::to_string(y);
        struct Query {
            const char* name;
            std::function<bool()> hits;
        } queries[] = {
            {"collide", [&] { return mover.collide(3, x, y) != nullptr; }},
            {"collideInto",
             [&] {
                 std::vector<CollisionActor*> found;
                 mover.collideInto(3, x, y, found);
                 return !found.empty();
             }},
            {"collideTypes", [&] { return mover.collideTypes({3}, x, y) != nullptr; }},
            {"collideWith", [&] { return mover.collideWith(beside, x, y) != nullptr; }},
        };
        for (const Query& q : queries) {
            ASSERT_TRUE(mover.collide(3, mover.realX, mover.realY)) << "the member is beside the mover";
            TraceRecorder trace;
            EXPECT_FALSE(q.hits()) << q.name << " at " << row;
            EXPECT_EQ(mover.realX, 5) << q.name << " at " << row;
            EXPECT_EQ(mover.colX, 0) << q.name << " at " << row;
            ASSERT_EQ(trace.lines.size(), 1u) << q.name << " at " << row;
            EXPECT_EQ(trace.lines[0].text.rfind(std::string(q.name) + " refused", 0), 0u) << trace.lines[0].text;
        }
    }
    // Far but finite: the query is made there, and the actor comes back.
    groups.members.clear();
    TestActor mover(0, 10, 10, 0, 0);
    obstacles(mover, {3});
    TestActor far(3, 10, 10, 3e9, 0);
    join(far);
    EXPECT_EQ(mover.collide(3, 3e9 + 5, 5), &far);
    EXPECT_EQ(mover.realX, 5);
}

// A finite distance that leads past the largest number would leave the actor
// at an infinite place, which resetReal refuses, with its box where it was.
TEST_F(CollisionActorTest, DistancesLeadingPastTheLargestNumberAreRefusedWithATrace) {
    const double big = std::numeric_limits<double>::max() / 2 * 1.5;  // finite; twice it is not
    struct Case {
        const char* name;
        double startX, startY, dx, dy;
        bool noCollision, sweep;
    };
    const Case cases[] = {
        {"right, no collision", big, 0, big, 0, true, false},
        {"right, a jump", big, 0, big, 0, false, false},
        {"right, swept", big, 0, big, 0, false, true},
        {"left, no collision", -big, 0, -big, 0, true, false},
        {"left, swept", -big, 0, -big, 0, false, true},
        {"down, no collision", 0, big, 0, big, true, false},
        {"down, swept", 0, big, 0, big, false, true},
        {"up, a jump", 0, -big, 0, -big, false, false},
        {"both, swept", big, big, big, big, false, true},
        {"right, and a pixel down: nothing moves", big, 0, big, 1, false, true},
    };
    for (const Case& c : cases) {
        groups.members.clear();
        TestActor mover(0, 10, 10, 0, 0);
        obstacles(mover, {3});
        mover.resetReal(c.startX, c.startY);
        const double x = mover.realX, y = mover.realY, colX = mover.colX, colY = mover.colY;
        TraceRecorder trace;
        mover.moveActorBy(c.dx, c.dy, c.noCollision, c.sweep);
        const std::string row = c.name;
        EXPECT_EQ(mover.realX, x) << row;
        EXPECT_EQ(mover.realY, y) << row;
        EXPECT_EQ(mover.colX, colX) << row;
        EXPECT_EQ(mover.colY, colY) << row;
        EXPECT_EQ(trace.lines.size(), 1u) << row;
        if (trace.lines.empty()) continue;
        EXPECT_NE(trace.lines[0].text.find("moveActorBy refused"), std::string::npos) << row << ": " << trace.lines[0].text;
    }
    // A move towards a point, by a finite speed that leads past it.
    {
        groups.members.clear();
        TestActor mover(0, 10, 10, 0, 0);
        mover.resetReal(big, 0);
        TraceRecorder trace;
        mover.moveActorTowards(std::numeric_limits<double>::max(), 0, big, false, true);
        EXPECT_EQ(mover.realX, big);
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    // Up to the largest number the move goes as asked.
    groups.members.clear();
    TestActor mover(0, 10, 10, 0, 0);
    mover.resetReal(big, 0);
    mover.moveActorBy(std::numeric_limits<double>::max() - big, 0, true, false);
    EXPECT_EQ(mover.realX, std::numeric_limits<double>::max());
    EXPECT_EQ(mover.colX, std::numeric_limits<double>::max() - 5);
}

TEST_F(CollisionActorTest, SweepStopsFlushAtAThinWall) {
    struct Case {
        double dx, dy;       // the move
        Rectangle wall;      // a wall 2 pixels thin across the path
        bool sweep;
        double realX, realY;  // where the mover (10 x 10, centre (5, 5)) ends
    };
    const Case cases[] = {
        {40, 0, {30, 0, 2, 10}, true, 25, 5},      // right: its right edge on the wall's left
        {40, 0, {30, 0, 2, 10}, false, 45, 5},     // a free destination jumps over
        {-40, 0, {-32, 0, 2, 10}, true, -25, 5},   // left
        {0, 40, {0, 30, 10, 2}, true, 5, 25},      // down
        {0, -40, {0, -32, 10, 2}, true, 5, -25},   // up
        {15, 0, {20, 0, 10, 10}, false, 15, 5},    // a blocked destination walks and stops flush
        {40, 40, {30, -100, 2, 300}, true, 25, 45},  // diagonal: stopped on x, free on y
    };
    for (const Case& c : cases) {
        groups.members.clear();
        TestActor mover(0, 10, 10, 0, 0);
        obstacles(mover, {3});
        mover.xSpeed = mover.ySpeed = 3;
        TestActor wall(3, c.wall.width, c.wall.height, c.wall.x, c.wall.y);
        join(wall);
        mover.moveActorBy(c.dx, c.dy, false, c.sweep);
        EXPECT_EQ(mover.realX, c.realX) << c.dx << "," << c.dy << " sweep " << c.sweep;
        EXPECT_EQ(mover.realY, c.realY) << c.dx << "," << c.dy << " sweep " << c.sweep;
        const bool stopped = mover.realX != 5 + c.dx || mover.realY != 5 + c.dy;
        EXPECT_EQ(mover.simpleCollisions.size(), stopped ? 1u : 0u);
        EXPECT_EQ(mover.xSpeed, stopped && c.dx != 0 ? 0 : 3);
    }
}

// A walk by a distance too large to count down pixel by pixel ends: it
// stops at what is in the way, or, past everything it could meet, goes the
// rest of the way at once.
TEST_F(CollisionActorTest, HugeWalksEnd) {
    const double big = std::numeric_limits<double>::max();
    const double distances[] = {1e17, -1e17, 1e300, -1e300, big, -big, 9007199254740992.0, 1e9};
    for (bool horizontal : {true, false}) {
        for (double d : distances) {
            SCOPED_TRACE(std::to_string(d) + (horizontal ? " across" : " down"));
            groups.members.clear();
            TestActor mover(0, 10, 10, 0, 0);  // centre (5, 5)
            obstacles(mover, {3});
            TestActor region(-2, 10, 10, horizontal ? (d > 0 ? 40 : -50) : 0, horizontal ? 0 : (d > 0 ? 40 : -50));
            region.region = true;
            region.HITBOX = std::make_shared<Hitbox>(10, 10, 0, 0, false, -2);
            region.setShape(region.HITBOX);
            join(region);
            TestActor behind(3, 10, 10, horizontal ? (d > 0 ? -30 : 30) : 0, horizontal ? 0 : (d > 0 ? -30 : 30));
            join(behind);
            const double dx = horizontal ? d : 0, dy = horizontal ? 0 : d;
            mover.moveActorBy(dx, dy, false, true);
            // The last bit is the walk's own sums (exact below 2^53 pixels).
            EXPECT_DOUBLE_EQ(mover.realX, 5 + dx);
            EXPECT_DOUBLE_EQ(mover.realY, 5 + dy);
            EXPECT_FALSE(region.entered.empty());  // met on the way
            EXPECT_TRUE(mover.simpleCollisions.empty());

            // Something far ahead still stops it, flush.
            TestActor wall(3, 10, 10, horizontal ? (d > 0 ? 1000 : -1010) : 0, horizontal ? 0 : (d > 0 ? 1000 : -1010));
            join(wall);
            TestActor stopped(0, 10, 10, 0, 0);
            obstacles(stopped, {3});
            stopped.moveActorBy(dx, dy, false, true);
            EXPECT_EQ(horizontal ? stopped.realX : stopped.realY, d > 0 ? 995 : -995);
            EXPECT_EQ(stopped.simpleCollisions.size(), 1u);
        }
    }
}

// Only what the mover's swept box can meet holds the walk back: a member of
// an obstacle group far ahead but beside the path lets a huge walk end at
// once, in the exact whole steps; a member that reaches into the path stops it.
TEST_F(CollisionActorTest, HugeWalksPassMembersBesideThePath) {
    struct Case {
        const char* name;
        double ahead;  // how far along the walk's axis the member's near edge lies
        double side;   // its box's offset across the path (the mover is 10 across)
        bool stops;
    } cases[] = {
        {"far ahead, beside the path after it", 1e9, 20, false},
        {"far ahead, beside the path before it", 1e9, -20, false},
        {"ahead, one pixel clear after the path", 1000, 11, false},
        {"ahead, one pixel clear before the path", 1000, -11, false},
        {"ahead, touching the path's edge after it (no hit)", 1000, 10, false},
        {"ahead, touching the path's edge before it (no hit)", 1000, -10, false},
        {"ahead, one pixel into the path after it", 1000, 9, true},
        {"ahead, one pixel into the path before it", 1000, -9, true},
    };
    for (bool horizontal : {true, false}) {
        for (double d : {1e17, -1e17}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (horizontal ? " across" : " down") + (d > 0 ? " forward" : " back"));
                groups.members.clear();
                TestActor mover(0, 10, 10, 0, 0);  // centre (5, 5)
                obstacles(mover, {3});
                const double along = d > 0 ? 10 + c.ahead : -c.ahead - 10;
                TestActor member(3, 10, 10, horizontal ? along : c.side, horizontal ? c.side : along);
                join(member);
                const double dx = horizontal ? d : 0, dy = horizontal ? 0 : d;
                mover.moveActorBy(dx, dy, false, true);
                if (c.stops) {
                    EXPECT_EQ(horizontal ? mover.realX : mover.realY, d > 0 ? c.ahead + 5 : -c.ahead + 5);
                    EXPECT_EQ(mover.simpleCollisions.size(), 1u);
                } else {
                    EXPECT_DOUBLE_EQ(mover.realX, 5 + dx);
                    EXPECT_DOUBLE_EQ(mover.realY, 5 + dy);
                    EXPECT_TRUE(mover.simpleCollisions.empty());
                }
            }
        }
    }
}

// Group walks of the collision queries, with a budget: a walk that would
// test pixel after pixel for ever spends it and fails instead of hanging.
class BudgetGroups : public TestGroups {
public:
    long budget = 1000000;
    void visitGroup(int groupID, GroupVisitor& visitor) override {
        if (--budget < 0) throw std::runtime_error("the walk tests pixel after pixel without end");
        TestGroups::visitGroup(groupID, visitor);
    }
};

// A swept walk of any length ends: a member of an obstacle group in the
// walk's row beyond its target is never met (the walk ends at its target),
// one far ahead before the target stops it flush, one behind it is passed.
TEST_F(CollisionActorTest, SweptWalksOfAnyLengthEndWhateverLiesInTheirRow) {
    const double two53 = 9007199254740992.0;
    struct Case {
        const char* name;
        double d;
        double member;  // the near edge of a member in the row, measured from the mover's far edge; NaN none
        double behind;  // a member behind the mover (0: none)
    } cases[] = {
        {"2^53, member beyond the target", two53, two53 * 4, 0},
        {"1e17, member beyond the target", 1e17, 1e18, 0},
        {"1e300, member beyond the target", 1e300, 1e301, 0},
        {"2^53 + 2^20, member just beyond the target", two53 + 1048576, two53 + 2097152, 0},
        {"1e12, member just beyond the target", 1e12, 1e12 + 1, 0},
        {"1e17, member far ahead before the target: stops flush", 1e17, 1e12, 0},
        {"1e300, member far ahead before the target: stops flush", 1e300, 3e15, 0},
        {"1e17, member behind and one beyond the target", 1e17, 1e18, 30},
        {"1e17, member behind only", 1e17, std::nan(""), 30},
    };
    for (bool horizontal : {true, false}) {
        for (int sign : {1, -1}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (horizontal ? " across" : " down") + (sign > 0 ? " forward" : " back"));
                BudgetGroups budget;
                CollisionActor::setGroups(&budget);
                TestActor mover(0, 10, 10, 0, 0);  // box 0..10, centre 5
                obstacles(mover, {3});
                auto place = [&](TestActor& a, double along) {
                    a.placeCorner(horizontal ? along : 0, horizontal ? 0 : along);
                    budget.members[a.groupID].push_back(&a);
                };
                TestActor member(3, 10, 10), behind(3, 10, 10);
                if (!std::isnan(c.member)) place(member, sign > 0 ? 10 + c.member : -c.member - 10);
                if (c.behind != 0) place(behind, sign > 0 ? -c.behind : c.behind);
                const double d = sign * c.d;
                const bool stops = !std::isnan(c.member) && c.member < c.d;
                try {
                    mover.moveActorBy(horizontal ? d : 0, horizontal ? 0 : d, false, true);
                } catch (const std::runtime_error& e) {
                    ADD_FAILURE() << e.what();
                    CollisionActor::setGroups(&groups);
                    continue;
                }
                const double along = horizontal ? mover.realX : mover.realY;
                if (stops) {
                    EXPECT_EQ(along, sign > 0 ? c.member + 5 : -c.member + 5);
                    EXPECT_EQ(mover.simpleCollisions.size(), 1u);
                } else {
                    EXPECT_EQ(along, 5 + d);
                    EXPECT_TRUE(mover.simpleCollisions.empty());
                }
                EXPECT_EQ(horizontal ? mover.realY : mover.realX, 5);
                CollisionActor::setGroups(&groups);
            }
        }
    }
}

// Past everything it could meet the walk goes on in runs of whole steps: it
// ends where the pixel-by-pixel walk ends, to the last bit, from fractional
// places on either side of zero and across powers of two.
TEST_F(CollisionActorTest, TheRestOfAFreeWalkEndsWhereThePixelWalkEnds) {
    auto pixelWalk = [](double pos, double d) {
        while (d != 0) {
            double step = std::fabs(d) >= 1 ? 1 : std::fabs(d);
            if (!(d > 0)) step = -step;
            pos += step;
            d -= step;
        }
        return pos;
    };
    const double two52 = 4503599627370496.0, two53 = 9007199254740992.0;
    const double starts[] = {0.3, -0.7, 511.3, -511.3, 1023.9, 0.1, -2047.75, 1e-300, -0.5, 1.0 / 3,
                             two52 - 3.5, -(two52 - 2.25), two53 - 3, two53 + 2, -(two53 - 5), two53 * 2 + 4};
    const double moves[] = {1000.7, -1000.7, 5.25, -5.25, 0.4, -0.4, 3000, -3000, 1, -1, 12.5, -12.5};
    for (double start : starts) {
        for (double d : moves) {
            groups.members.clear();
            TestActor mover(0, 10, 10, 0, 0);
            obstacles(mover, {3});
            mover.realX = start;
            mover.moveActorBy(d, 0, false, true);
            EXPECT_EQ(mover.realX, pixelWalk(start, d)) << std::hexfloat << start << " by " << d;
        }
    }
}

TEST_F(CollisionActorTest, StopsFlushWhateverMasksMeet) {
    // The stop takes the obstacle's own box, whichever side's test recorded the
    // hit: a compound mover against a plain mask does not snap towards x = 0.
    enum Kind { Plain, Compound };
    struct Case {
        Kind mover, obstacle;
        double dx;
    };
    const Case cases[] = {{Compound, Plain, 40},  {Compound, Plain, -40},  {Plain, Plain, 40},
                          {Plain, Plain, -40},    {Plain, Compound, 40},   {Plain, Compound, -40},
                          {Compound, Compound, 40}, {Compound, Compound, -40}};
    for (const Case& c : cases) {
        groups.members.clear();
        TestActor mover(0, 10, 10, 200, 0);  // realX 205
        TestActor block(3, 10, 10, c.dx > 0 ? 230 : 170, 0);
        join(block);
        if (c.mover == Compound) compound(mover, 10, 10);
        if (c.obstacle == Compound) compound(block, 10, 10);
        obstacles(mover, {3});
        mover.moveActorBy(c.dx, 0, false, true);
        EXPECT_EQ(mover.colX, c.dx > 0 ? 220 : 180) << "mover " << c.mover << " obstacle " << c.obstacle << " dx " << c.dx;
        ASSERT_EQ(mover.simpleCollisions.size(), 1u);
        const Collision& e = *mover.simpleCollisions.at(0).second;
        EXPECT_EQ(e.bounds, Rectangle(block.colX, 0, 10, 10));
        EXPECT_EQ(e.thisFromRight, c.dx > 0);
        EXPECT_EQ(e.thisFromLeft, c.dx < 0);
    }
}

TEST_F(CollisionActorTest, TileGridHitsOnTwoAxesMakeTwoEvents) {
    TestActor tiles(1, 320, 128, 0, 0);
    tiles.tileGrid = true;
    auto grid = std::make_shared<Grid>(320, 128, 32, 32);
    grid->setRect(0, 3, 10, 1);  // the floor: y 96..128
    grid->setRect(5, 0, 1, 3);   // a wall: x 160..192
    tiles.setShape(grid);
    join(tiles);

    TestActor mover(0, 20, 20, 130, 76);  // standing on the floor, 10 pixels left of the wall
    compound(mover, 20, 20);
    obstacles(mover, {1});
    const std::size_t pooledBefore = Collision::pooled();
    for (int step = 0; step < 3; ++step) {
        mover.moveActorBy(15, 2, false);  // pushing right and falling
        mover.disposeRemovedCollisionInfo();
        tiles.disposeRemovedCollisionInfo();
        EXPECT_EQ(mover.colX + 20, 160) << "step " << step;
        EXPECT_EQ(mover.colY + 20, 96) << "step " << step;
        ASSERT_EQ(mover.simpleCollisions.size(), 2u) << "step " << step;
        EXPECT_EQ(tiles.simpleCollisions.size(), 2u) << "step " << step;
        const Collision& side = *mover.simpleCollisions.at(0).second;
        const Collision& floor = *mover.simpleCollisions.at(1).second;
        EXPECT_TRUE(side.thisFromRight && !side.thisFromBottom);
        EXPECT_TRUE(floor.thisFromBottom && !floor.thisFromRight);
        EXPECT_TRUE(side.thisCollidedWithTile && side.solidCollision);
        EXPECT_EQ(side.bounds, Rectangle(160, 64, 32, 32));
        EXPECT_EQ(floor.bounds.y, 96);
        EXPECT_EQ(side.groupB, 1);
        EXPECT_EQ(side.linkedCollision->thisActor, &tiles);
        EXPECT_TRUE(side.linkedCollision->thisFromLeft);
    }
    // The steady state takes one pooled event per hit and gives one back.
    EXPECT_EQ(Collision::pooled(), pooledBefore == 0 ? Collision::pooled() : pooledBefore);
    EXPECT_EQ(mover.ySpeed, 0);
}

TEST_F(CollisionActorTest, SensorsAndResponsesDoNotStop) {
    struct Case {
        bool obstacleSolid;
        const char* response;  // for groups 0 and 3, or null
        bool stops;
        bool thisWithSensor;
    };
    const Case cases[] = {{false, nullptr, false, true},
                          {true, "sensor", false, true},
                          {false, "solid", true, false},
                          {true, nullptr, true, false}};
    for (const Case& c : cases) {
        Collision::resetStatics();
        groups.members.clear();
        if (c.response) Collision::addResponse(0, 3, c.response);
        TestActor mover(0, 10, 10, 0, 0);
        obstacles(mover, {3});
        TestActor ghost(3, 4, 10, 20, 0);
        ghost.HITBOX->solid = c.obstacleSolid;
        join(ghost);
        mover.moveActorBy(40, 0, false, true);
        EXPECT_EQ(mover.realX, c.stops ? 15 : 45) << (c.response ? c.response : "no response");
        ASSERT_EQ(mover.simpleCollisions.size(), 1u);
        ASSERT_EQ(ghost.simpleCollisions.size(), 1u);
        const Collision& e = *mover.simpleCollisions.at(0).second;
        EXPECT_EQ(e.solidCollision, c.stops);
        EXPECT_EQ(e.thisCollidedWithSensor, c.thisWithSensor);
        EXPECT_EQ(ghost.simpleCollisions.at(0).second->otherActor, &mover);
    }
}

TEST_F(CollisionActorTest, RegionsAreEnteredOnlyOnSteppedMoves) {
    TestActor region(-2, 10, 10, 20, 0);
    region.region = true;
    region.HITBOX = std::make_shared<Hitbox>(10, 10, 0, 0, false, -2);
    region.setShape(region.HITBOX);
    join(region);

    TestActor jumper(0, 10, 10, 0, 0);
    obstacles(jumper, {3});
    jumper.moveActorBy(40, 0, false);  // free destination: no walk
    EXPECT_TRUE(region.entered.empty());

    TestActor walker(0, 10, 10, 0, 0);
    obstacles(walker, {3});
    walker.moveActorBy(40, 0, false, true);
    ASSERT_FALSE(region.entered.empty());
    EXPECT_EQ(region.entered.front(), &walker);
    EXPECT_EQ(walker.realX, 45);
    EXPECT_TRUE(walker.simpleCollisions.empty());  // regions make no events
}

TEST_F(CollisionActorTest, EventsAreDeliveredUntilAMoveDropsThem) {
    TestActor mover(0, 10, 10, 0, 0), block(3, 10, 10, 20, 0);
    obstacles(mover, {3});
    join(block);
    mover.moveActorBy(20, 0, false);
    ASSERT_EQ(mover.realX, 15);

    // Neither moves: the same event is delivered at every step.
    for (int step = 0; step < 2; ++step) {
        mover.handleCollisionsSimple();
        mover.disposeRemovedCollisionInfo();
        block.handleCollisionsSimple();
        block.disposeRemovedCollisionInfo();
    }
    ASSERT_EQ(mover.delivered.size(), 2u);
    EXPECT_EQ(mover.delivered[0].other, &block);
    EXPECT_TRUE(mover.delivered[0].fromRight);
    ASSERT_EQ(block.delivered.size(), 2u);
    EXPECT_TRUE(block.delivered[0].fromLeft);

    // Moving away marks both sides; nothing more is delivered and both tables empty.
    mover.moveActorBy(-5, 0, false);
    mover.handleCollisionsSimple();
    block.handleCollisionsSimple();
    EXPECT_EQ(mover.delivered.size(), 2u);
    EXPECT_EQ(block.delivered.size(), 2u);
    mover.disposeRemovedCollisionInfo();
    block.disposeRemovedCollisionInfo();
    EXPECT_TRUE(mover.simpleCollisions.empty());
    EXPECT_TRUE(block.simpleCollisions.empty());
    EXPECT_EQ(mover.collisionsCount, 0);
    EXPECT_EQ(block.collisionsCount, 0);
    EXPECT_EQ(Collision::pooled(), 2u);

    // An actor that goes while holding events leaves no dangling link behind.
    mover.moveActorBy(10, 0, false);
    ASSERT_EQ(block.simpleCollisions.size(), 1u);
    Collision* kept = block.simpleCollisions.at(0).second;
    {
        TestActor leaving(0, 10, 10, 0, 0);
        obstacles(leaving, {3});
        leaving.moveActorBy(20, 0, false);
        EXPECT_EQ(block.simpleCollisions.size(), 2u);
    }
    EXPECT_EQ(kept->linkedCollision->thisActor, &mover);
    EXPECT_EQ(block.simpleCollisions.at(1).second->linkedCollision, nullptr);
    // Its events are no longer delivered and go at the next disposal.
    block.delivered.clear();
    block.handleCollisionsSimple();
    ASSERT_EQ(block.delivered.size(), 1u);
    EXPECT_EQ(block.delivered[0].other, &mover);
    block.disposeRemovedCollisionInfo();
    EXPECT_EQ(block.simpleCollisions.size(), 1u);
    EXPECT_EQ(block.simpleCollisions.at(0).second, kept);
}

TEST_F(CollisionActorTest, MoveTowardsOvershoots) {
    TestActor mover(0, 10, 10, 0, 0);  // realX 5
    mover.moveActorTowards(8, 5, 5);
    EXPECT_DOUBLE_EQ(mover.realX, 10);
    mover.moveActorTowards(10, 5, 5);  // already there: stays
    EXPECT_DOUBLE_EQ(mover.realX, 10);
    mover.moveActorTo(0, 0);
    EXPECT_DOUBLE_EQ(mover.realY, 0);
    EXPECT_DOUBLE_EQ(mover.colY, -5);
}

TEST_F(CollisionActorTest, Queries) {
    TestActor self(0, 10, 10, 0, 0);
    TestActor gone(3, 10, 10, 0, 0), aside(3, 10, 10, 0, 0), hit(3, 10, 10, 5, 0), far(3, 10, 10, 100, 0);
    gone.recycled = true;
    aside.collidable = false;
    for (TestActor* a : {&gone, &aside, &hit, &far}) join(*a);
    groups.members[3].push_back(&self);

    EXPECT_EQ(self.collide(3, 5, 5), &hit);
    EXPECT_EQ(self.colMask, hit.shape());
    EXPECT_EQ(self.realX, 5);  // the query put it back
    EXPECT_EQ(self.collide(3, 200, 5), nullptr);
    EXPECT_EQ(self.collide(3, 100, 5), &far);
    EXPECT_EQ(self.collideTypes({-2}, 5, 5), nullptr);
    EXPECT_TRUE(self.collidedList.empty());

    std::vector<CollisionActor*> list{&far};
    self.collideInto(3, 50, 5, list);  // the box reaches nothing but far? no: 45..55 touches nothing
    EXPECT_EQ(list.size(), 1u);
    self.collideInto(3, 99, 5, list);  // 94..104 overlaps far only; far is already listed
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(self.collideTypes({-2, 3}, 8, 5), &hit);
    EXPECT_EQ(self.collidedList, (std::vector<CollisionActor*>{&hit}));

    EXPECT_EQ(self.collideWith(hit, 5, 5), &hit);
    EXPECT_EQ(self.collideWith(aside, 5, 5), nullptr);
    EXPECT_EQ(self.collideWith(hit, -5, 5), nullptr);  // edges touch only

    // Without a mask in use, a member without one counts by its box alone.
    self.setShape(nullptr);
    hit.setShape(nullptr);
    EXPECT_EQ(self.collide(3, 0, 5), &hit);
    EXPECT_EQ(self.colMask, nullptr);
}

}  // namespace
}  // namespace velmora::testing
