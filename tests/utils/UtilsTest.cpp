/*
 * Exercises the static helpers of Utils by calling them on small inputs and comparing results:
 * dynamic equality in lists and maps, number and colour arithmetic, geometry on points and
 * objects, display tree walks, file access and deep copies. Many cases sit in local tables, where
 * a row holds the inputs and the expected result and one loop runs them, so a new case is usually
 * a new row. Camera, volume, pan and the time mark are static state shared by the tests, so the
 * fixture resets them before and after each one. The two clone tests at the end work on Keepsake
 * objects, whose class record has to be registered before the objects are cloned.
 */
#include "utils/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "support/TraceRecorder.h"
#include "utils/ClassInfo.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

using platform::display::Point;

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override { Utils::resetStatics(); }
    void TearDown() override {
        Utils::resetStatics();
        // CameraVolumePanAndTime installs a clock that reads a ManualClock local to its body. That
        // object is gone when TearDown runs, so the timer must let go of it before another test
        // asks for the time.
        platform::Timer::setClock(nullptr);
    }
};

TEST_F(UtilsTest, ListHelpersUseDynamicEquality) {
    // Positions matter below: Int 1, Float 3.0, the text "3", null, Int 3.
    ValueList list = {1, 3.0, "3", Value(), 3};
    EXPECT_EQ(Utils::indexOf(list, 3), 1);  // Int 3 finds Float 3.0
    // The text "3" does not equal the number 3.0 at index 1, so the search goes on to index 2.
    EXPECT_EQ(Utils::indexOf(list, "3"), 2);
    EXPECT_EQ(Utils::indexOf(list, Value()), 3);
    EXPECT_EQ(Utils::indexOf(list, 4), -1);
    EXPECT_TRUE(Utils::contains(&list, 3.0));
    // The list comes by pointer, and a null one holds nothing; a bare nullptr and an empty ListPtr
    // both have to be accepted.
    EXPECT_FALSE(Utils::contains(nullptr, 3));
    EXPECT_FALSE(Utils::contains(ListPtr(), 3));
    // Removal takes out every equal element, not just the first: the Float at index 1 and the Int
    // at index 4 both go. The 3 left in the expected text is the string.
    Utils::removeValueFromArray(list, 3);
    EXPECT_EQ(Value::list(list).toString(), "[1,3,null]");

    ValueMap map{{"a", 1}, {2, "b"}};
    EXPECT_TRUE(Utils::mapContainsValue(map, 1.0));
    // "a" is a key of this map, and keys are not searched.
    EXPECT_FALSE(Utils::mapContainsValue(map, "a"));
    EXPECT_EQ(Utils::mapCount(map), 2);
    EXPECT_EQ(Value(Utils::mapToList(map, "keys")).toString(), "[a,2]");
    // The Int key 2 comes out as the text "2". The toString check above cannot show this, because
    // it prints a number and its text alike.
    EXPECT_TRUE((*Utils::mapToList(map, "keys"))[1].isString());
    EXPECT_EQ(Value(Utils::mapToList(map)).toString(), "[1,b]");

    // Stricter than Value::toBool: only true itself and the lowercase text "true" are accepted
    // here, so the Int 1 gives false.
    struct {
        Value v;
        bool expected;
    } booleans[] = {{"true", true}, {true, true}, {"True", false}, {1, false}, {Value(), false}};
    for (const auto& c : booleans) EXPECT_EQ(Utils::toBoolean(c.v), c.expected) << c.v.toString();

    // Switches between the last two arguments: 1 equals 1.0, so the other one is returned, while 2
    // does not match the first choice and therefore gets it.
    EXPECT_TRUE(Utils::swap(1, 1.0, "other") == Value("other"));
    EXPECT_TRUE(Utils::swap(2, 1, "other") == Value(1));
}

TEST_F(UtilsTest, NextAndPrev) {
    const ValueList opts = {"a", "b", "c"};
    // The forward flag picks next or prev. Without loop the ends hold, so next of "c" stays "c"
    // and prev of "a" stays "a". A value missing from the list acts for next as if it stood just
    // before the first element, so "z" leads to "a" with or without loop.
    struct Case {
        const char* name;
        bool forward;
        Value value;
        bool loop;
        Value expected;
    } cases[] = {
        {"next middle", true, "a", true, "b"},
        {"next last loops", true, "c", true, "a"},
        {"next last without loop stays", true, "c", false, "c"},
        {"next of a stranger", true, "z", true, "a"},
        {"next of a stranger without loop", true, "z", false, "a"},
        {"prev first loops", false, "a", true, "c"},
        {"prev first without loop stays", false, "a", false, "a"},
        {"prev middle", false, "c", false, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value got = c.forward ? Utils::next(c.value, opts, c.loop) : Utils::prev(c.value, opts, c.loop);
        EXPECT_TRUE(got == c.expected) << got.toString();
    }
    const ValueList empty;
    for (bool forward : {true, false}) {
        try {
            // The loop argument is left at its default, which wraps around. Wrapping takes a
            // remainder by the list size, and with no elements that size is 0.
            forward ? Utils::next("a", empty) : Utils::prev("a", empty);
            FAIL() << "expected the remainder-by-zero error";
        } catch (const TextError& e) {
            EXPECT_STREQ(e.text(), "Mod by 0 Error.");
        }
        // Without wrapping there is no remainder to take, so an empty list gives null instead of
        // an error.
        EXPECT_TRUE((forward ? Utils::next("a", empty, false) : Utils::prev("a", empty, false)).isNull());
    }
}

TEST_F(UtilsTest, NumbersAndColours) {
    // The two bounds may come in either order: -1 clamps to 0 with (10, 0) as well as with (0,
    // 10).
    struct ClampCase {
        double v, a, b, expected;
    } clamps[] = {{5, 10, 0, 5}, {12, 10, 0, 10}, {-1, 10, 0, 0}, {-1, 0, 10, 0}, {3, 3, 3, 3}};
    for (const auto& c : clamps) EXPECT_EQ(Utils::clamp(c.v, c.a, c.b), c.expected) << c.v;

    // Angles are in degrees from the first point to the second, and they grow clockwise on a
    // screen whose y points down. A point straight above therefore reads 270, not -90.
    struct AngleCase {
        double x2, y2, expected;
    } angles[] = {{0, -1, 270}, {-1, 0, 180}, {1, 0, 0}, {0, 1, 90}};
    for (const auto& c : angles) EXPECT_NEAR(Utils::angle(0, 0, c.x2, c.y2), c.expected, 1e-9);

    // skip is the number of frames left out between two kept ones, so the step is skip + 1: from 1
    // to 7 with skip 2 gives 1, 4, 7. The direction follows from the two ends. In the last row
    // another step of 2 after 2147483647 would overflow an int, so the loop has to stop without
    // computing it.
    struct FramesCase {
        int from, to, skip;
        std::vector<int> expected;
    } frames[] = {
        {1, 7, 2, {1, 4, 7}},
        {5, 1, 0, {5, 4, 3, 2, 1}},
        {2, 2, 0, {2}},
        {0, 3, -1, {0, 1, 2, 3}},  // a step below 1 counts as 1 instead of looping forever
        {3, 0, -9, {3, 2, 1, 0}},
        {2147483645, 2147483647, 1, {2147483645, 2147483647}},
    };
    for (const auto& c : frames) EXPECT_EQ(Utils::frames(c.from, c.to, c.skip), c.expected) << c.from << ".." << c.to;

    // Channels are mixed one by one and the fraction is dropped: 255 * 0.5 = 127.5 gives 0x7F, and
    // at 0.25 red becomes 191.25, or 0xBF, and green 63.75, or 0x3F. The top byte is mixed too, as
    // the 0xFF000000 row shows; its cast is there because that literal does not fit an int. A rate
    // below 0 counts as 0.
    struct ColourCase {
        int from, to;
        double t;
        int expected;
    } colours[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x7F7F7F},
        {0x102030, 0x203040, 0, 0x102030},
        {0x102030, 0x203040, -1, 0x102030},
        {0x102030, 0x203040, 1, 0x203040},
        {static_cast<int>(0xFF000000), 0x00000000, 0.5, 0x7F000000},
        {0xFF0000, 0x00FF00, 0.25, 0xBF3F00},
        // A rate that is not a number (0 / 0 from a caller) keeps the first colour.
        {0x102030, 0x203040, std::nan(""), 0x102030},
    };
    for (const auto& c : colours) EXPECT_EQ(Utils::colorLerp(c.from, c.to, c.t), c.expected) << std::hex << c.expected;

    EXPECT_EQ(Utils::getColorRGB(0x12, 0x34, 0x56), 0x123456);
    EXPECT_EQ(Utils::getRed(0x123456), 0x12);
    EXPECT_EQ(Utils::getGreen(0x123456), 0x34);
    EXPECT_EQ(Utils::getBlue(0x123456), 0x56);
    // -1 has all 32 bits set, and 24 of them are kept.
    EXPECT_EQ(Utils::convertColor(-1), 0xFFFFFF);
    EXPECT_EQ(Utils::convertColor(0x10), 0x10);
    EXPECT_EQ(Utils::sign(-0.1), -1);
    EXPECT_EQ(Utils::sign(0), 0);
    // NaN is neither above nor below 0, so it falls through to 0.
    EXPECT_EQ(Utils::sign(std::nan("")), 0);
    EXPECT_EQ(Utils::approach(1, 10, 4), 5);
    // A step that would pass the target stops on it: 9 + 4 is 13, so the result is 10. The step is
    // given as a positive amount even when the target lies below, as in the next line.
    EXPECT_EQ(Utils::approach(9, 10, 4), 10);
    EXPECT_EQ(Utils::approach(10, 1, 4), 6);
    // The rate defaults to 1, which lands on the second number.
    EXPECT_EQ(Utils::lerp(2, 4), 4);
    EXPECT_EQ(Utils::lerp(2, 4, 0.5), 3);
    EXPECT_EQ(Utils::scale(5, 0, 10, 100, 200), 150);
    // The output range may run downwards: 200 + 20 / 10 * (100 - 200) = 0. The clamp must then
    // order the bounds itself, since 200 comes before 100.
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 200, 100), 100);  // 0, clamped into [100, 200]

    // The distance is that of the gap between the edges, 0 when the rectangles overlap. In the
    // corners row the gaps are 13 - 10 = 3 and 14 - 10 = 4, which gives 5. In "gap on y" the
    // second rectangle spans -14 to -4, so 4 is left, and x adds nothing because the spans overlap
    // there.
    struct DistCase {
        const char* name;
        double x1, y1, w1, h1, x2, y2, w2, h2, expected;
    } dists[] = {
        {"overlap", 0, 0, 10, 10, 5, 5, 10, 10, 0},
        {"gap on x", 0, 0, 10, 10, 13, 5, 10, 10, 3},
        {"gap on y", 0, 0, 10, 10, 5, -14, 10, 10, 4},
        {"corners", 0, 0, 10, 10, 13, 14, 1, 1, 5},
        {"other side corners", 13, 14, 1, 1, 0, 0, 10, 10, 5},
    };
    for (const auto& c : dists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::distanceRects(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.expected);
    }
    // Far and near corners: the gaps' squares would overflow to infinity or
    // underflow to 0 (touching).
    EXPECT_DOUBLE_EQ(Utils::distanceRects(0, 0, 0, 0, 3e200, 4e200, 1, 1), 5e200);
    EXPECT_DOUBLE_EQ(Utils::distanceRects(0, 0, 0, 0, 3e-200, 4e-200, 1, 1), 5e-200);
    EXPECT_EQ(Utils::distanceRectPoint(5, 5, 0, 0, 10, 10), 0);
    EXPECT_EQ(Utils::distanceRectPoint(13, 14, 0, 0, 10, 10), 5);
    EXPECT_EQ(Utils::distance(3, 4), 5);
    EXPECT_DOUBLE_EQ(Utils::distance(0, 0, 3e200, 4e200), 5e200);
    EXPECT_DOUBLE_EQ(Utils::distance(1e300, 0, -1e300, 0), 2e300);
    EXPECT_DOUBLE_EQ(Utils::distance(0, 0, 3e-200, -4e-200), 5e-200);
    EXPECT_EQ(Utils::distanceSquared(1, 1, 4, 5), 25);
    // Slash, dash and dot all become underscores.
    EXPECT_EQ(Utils::getFlatName("config/game-config.json"), "config_game_config_json");
}

// Carries x and y as C++ members and is not registered with ClassInfo, so a lookup by field name
// would not find them.
struct Mover : Object {
    double x = 0;
    double y = 0;
};

struct Named : Object {  // x and y only by name
    double px = 0, py = 0;
};

TEST_F(UtilsTest, GeometryOnPointsAndOnByNameObjects) {
    Point p(0, 0);
    Utils::stepTowards(p, 3, 4, 10);  // farther than the gap: lands exactly
    EXPECT_EQ(p, Point(3, 4));
    p = Point(0, 0);
    // The gap of (3, 4) is 5 long, so a step of 2.5 covers half of it.
    Utils::stepTowards(p, 3, 4, 2.5);
    EXPECT_NEAR(p.x, 1.5, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);

    Point anchor(10, 10);
    Point far(10, 30), near(11, 10);
    // The distance works like a leash: a point farther away is pulled in along its line to the
    // anchor, from 20 below to 5 below, while one already within reach, like near at distance 1,
    // is not moved.
    Utils::anchorTo(far, anchor, 5);
    EXPECT_EQ(far, Point(10, 15));
    Utils::anchorTo(near, anchor, 5);
    EXPECT_EQ(near, Point(11, 10));
    // With no distance given the leash has length 0, so the point ends on the anchor.
    Utils::anchorTo(near, anchor);
    EXPECT_EQ(near, anchor);

    Point r(20, 10);  // 10 to the right of the anchor
    Utils::rotateAround(r, anchor, 90, false);
    EXPECT_NEAR(r.x, 10, 1e-9);
    EXPECT_NEAR(r.y, 20, 1e-9);  // below: y grows downwards
    // This call tells the two modes apart. The point already stands at 90 degrees, so setting 90
    // again would leave it at (10, 20); adding 90 takes it to 180, left of the anchor.
    Utils::rotateAround(r, anchor, 90);  // relative: another quarter turn
    EXPECT_NEAR(r.x, 0, 1e-9);
    EXPECT_NEAR(r.y, 10, 1e-9);

    Point a;
    // Places the point 2 away from the origin (1, 1) at 180 degrees: 1 - 2 = -1 on x, and y
    // unchanged.
    Utils::angleXY(a, 180, 2, 1, 1);
    EXPECT_NEAR(a.x, -1, 1e-9);
    EXPECT_NEAR(a.y, 1, 1e-9);
    Point c(-5, 50);
    // The padding of 2 shrinks the rectangle on each side, so x is held to 2..98 and y to 2..38.
    Utils::clampInRect(c, 0, 0, 100, 40, 2);
    EXPECT_EQ(c, Point(2, 38));

    // The field names differ from the member names on purpose: x leads to px and y to py. The
    // static local keeps the registration to one per process even if the test is repeated.
    static const ClassRecord& named = ClassInfo<Named>("UtilsTest.Named")
                                          .field("x", &Named::px)
                                          .field("y", &Named::py)
                                          .registerClass();
    (void)named;
    Named n;
    // The cast hands over a plain Object, so x and y are reached through the class record. The
    // target is 10 away, and a step of 5 goes half way.
    Utils::stepTowards(static_cast<Object&>(n), 6, 8, 5);
    EXPECT_NEAR(n.px, 3, 1e-12);
    EXPECT_NEAR(n.py, 4, 1e-12);
    Mover m;  // C++ members win when the object has them
    Utils::stepTowards(m, 1, 0);
    EXPECT_EQ(m.x, 1);

    struct Bare : Object {
    } bare;  // no x or y: reads 0, writing raises
    try {
        Utils::stepTowards(static_cast<Object&>(bare), 1, 1);
        FAIL();
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid field:x");
    }
}

// Steps, anchors and turns of any length: on its target or anchor with a
// negative distance an object stays (the length 0 was divided by: a NaN
// place); far points and radii are measured without squares that overflow
// (a point 1e200 away: no step; a radius of 1e200: an infinite place); a
// number that is no number, or a place past the largest one, is refused
// with a trace and the object stays.
TEST_F(UtilsTest, StepsAnchorsAndTurnsOfAnyLengthPlaceNumbersOnly) {
    // Static, so that the lambdas in the table can use them without a capture.
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        Point start;
        std::function<void(Point&)> move;
        double x, y;     // the place after it (NaN: where it started)
        bool refused;    // traced
        double within;   // tolerance of the place
    };
    // Expected places follow from direction times length: (3e200, 4e200) has the direction (0.6,
    // 0.8), and 5 of that is (3, 4). Between -1e308 and 1e308 even the plain difference of 2e308
    // exceeds the largest double, yet a step of 1e300 has a valid result and must be made.
    const Row rows[] = {
        {"step back on the target", {3, 4}, [](Point& p) { Utils::stepTowards(p, 3, 4, -2); }, 3, 4, false, 0},
        {"anchored back on the anchor", {10, 10},
         [](Point& p) {
             Point anchor(10, 10);
             Utils::anchorTo(p, anchor, -5);
         },
         10, 10, false, 0},
        {"step towards a far point", {0, 0}, [](Point& p) { Utils::stepTowards(p, 3e200, 4e200, 5); }, 3, 4, false,
         1e-12},
        {"step between far places", {-1e308, 0}, [](Point& p) { Utils::stepTowards(p, 1e308, 0, 1e300); },
         -1e308 + 1e300, 0, false, 0},
        {"anchored from afar", {3e200, 4e200},
         [](Point& p) {
             Point anchor(0, 0);
             Utils::anchorTo(p, anchor, 5);
         },
         3, 4, false, 1e-12},
        {"turn of radius 1e200", {1e200, 0},
         [](Point& p) {
             Point anchor(0, 0);
             // The cosine of a quarter turn computed in doubles is about 6e-17 rather than 0, so x
             // ends near 6e183. The tolerance of 1e188 allows for that and is still tiny beside
             // the radius.
             Utils::rotateAround(p, anchor, 90, false);
         },
         0, 1e200, false, 1e188},
        {"turn of a radius past the largest number", {1.5e308, 0},
         [](Point& p) {
             Point anchor(-1.5e308, 0);
             // The radius would be 3e308, above the largest double of about 1.8e308. Even a turn
             // to 0 degrees is refused, because the place cannot be computed from an infinite
             // radius.
             Utils::rotateAround(p, anchor, 0, false);
         },
         nan, nan, true, 0},
        {"step by NaN", {1, 1}, [](Point& p) { Utils::stepTowards(p, 5, 5, nan); }, nan, nan, true, 0},
        {"step towards NaN", {1, 1}, [](Point& p) { Utils::stepTowards(p, nan, 5, 1); }, nan, nan, true, 0},
        {"step towards infinity", {1, 1}, [](Point& p) { Utils::stepTowards(p, inf, 5, 1); }, nan, nan, true, 0},
        {"anchored by -inf", {1, 1},
         [](Point& p) {
             Point anchor(0, 0);
             Utils::anchorTo(p, anchor, -inf);
         },
         nan, nan, true, 0},
        {"anchored to NaN", {1, 1},
         [](Point& p) {
             Point anchor(nan, 0);
             Utils::anchorTo(p, anchor, 1);
         },
         nan, nan, true, 0},
        {"turned by NaN", {1, 1},
         [](Point& p) {
             Point anchor(0, 0);
             Utils::rotateAround(p, anchor, nan);
         },
         nan, nan, true, 0},
        {"angle of inf", {1, 1}, [](Point& p) { Utils::angleXY(p, inf); }, nan, nan, true, 0},
        {"clamped in a NaN rectangle", {1, 1}, [](Point& p) { Utils::clampInRect(p, nan, 0, 10, 10); }, nan, nan,
         true, 0},
    };
    for (const Row& r : rows) {
        Point p = r.start;
        // A new recorder for each row, so the count below belongs to this move alone.
        testing::TraceRecorder trace;
        r.move(p);
        // NaN in the table stands for "did not move" and is replaced by the start, since comparing
        // with NaN would fail.
        const double x = std::isnan(r.x) ? r.start.x : r.x, y = std::isnan(r.y) ? r.start.y : r.y;
        EXPECT_NEAR(p.x, x, r.within) << r.name;
        EXPECT_NEAR(p.y, y, r.within) << r.name;
        EXPECT_EQ(trace.lines.size(), r.refused ? 1u : 0u) << r.name;
        // The count check above does not stop the test, so the list may be empty here and has to
        // be tested before its first line is read.
        if (r.refused && !trace.lines.empty()) {
            EXPECT_NE(trace.lines[0].text.find(" refused: "), std::string::npos) << trace.lines[0].text;
        }
    }
}

TEST_F(UtilsTest, CameraVolumePanAndTime) {
    Utils::setCamera(3, 4);
    EXPECT_EQ(Utils::camera(), Point(3, 4));
    Utils::resetCamera();
    EXPECT_EQ(Utils::camera(), Point(0, 0));
    // Out-of-range values are clamped, not refused: volume stops at 0 and pan stays within -1..1.
    // The sound transform must show the clamped number too.
    Utils::setVolume(-2);
    EXPECT_EQ(Utils::volume(), 0);
    EXPECT_EQ(Utils::soundTransform().volume, 0);
    Utils::setPan(3);
    EXPECT_EQ(Utils::pan(), 1);
    Utils::setPan(-3);
    EXPECT_EQ(Utils::soundTransform().pan, -1);

    platform::ManualClock clock;
    platform::Timer::setClock(clock.clock());
    clock.now = 0;
    EXPECT_EQ(Utils::timeFlag(), 0);  // a timer at 0 reads 0
    // The clock counts milliseconds and the flag answers in seconds. Each reading also moves the
    // mark, so 1500 gives 1.5 and the later 2000 gives only the 0.5 since then.
    clock.now = 1500;
    EXPECT_EQ(Utils::timeFlag(), 1.5);
    clock.now = 2000;
    EXPECT_EQ(Utils::timeFlag(), 0.5);
    // The clock stays at 2000 here, yet the next flag reads 1.0, as if the last mark had been made
    // at 1000.
    EXPECT_EQ(Utils::setTime(1.0), 1.0);
    EXPECT_EQ(Utils::timeFlag(), 1.0);
    Utils::resetStatics();
    // The volume was 0 before the reset, so 1 shows that the default came back.
    EXPECT_EQ(Utils::volume(), 1);
}

TEST_F(UtilsTest, DisplayTreeWalks) {
    using namespace platform::display;
    // The tree is root with inner and leafB, and inner with leafA and tiles. The tilemap's tiles
    // are not display children, so the walks must treat them separately.
    auto root = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto leafA = std::make_shared<Sprite>();
    auto tiles = std::make_shared<Tilemap>(10, 10, nullptr);
    auto leafB = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 3));
    inner->setName("inner");
    leafA->setName("a");
    tiles->setName("tiles");
    leafB->setName("b");
    inner->addChild(leafA);
    inner->addChild(tiles);
    root->addChild(inner);
    root->addChild(leafB);
    tiles->addTile(std::make_shared<Tile>(0));
    tiles->addTile(std::make_shared<Tile>(1));

    std::string order;
    // The root itself is not handed to the callback, only what lies below it.
    Utils::applyToAllChildren(*root, [&](DisplayObject& o) { order += o.name() + " "; });
    EXPECT_EQ(order, "a tiles inner b ");  // depth first, a container after its children

    leafB->setX(-5);
    leafB->setY(-7);
    // The anchor is the offset from the top left corner of the content to the root's origin. The
    // bitmap at (-5, -7) sets that corner, which gives (5, 7).
    Point anchor = Utils::getAnchorPoint(*root);
    EXPECT_EQ(anchor, Point(5, 7));

    // Reaches the root as well as its descendants at any depth.
    Utils::demouse(*root);
    EXPECT_FALSE(root->mouseEnabled());
    EXPECT_FALSE(inner->mouseChildren());
    EXPECT_FALSE(leafA->mouseEnabled());

    // Emptying is recursive: inner loses its own children and the tilemap its tiles, not just
    // their place under root. The local pointers keep the detached objects alive for the checks.
    Utils::removeAllChildren(*root);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(tiles->numTiles(), 0);
}

TEST_F(UtilsTest, FilesAndEmbeddedResources) {
    std::vector<std::string> traced;
    auto previous = platform::setTraceOutput(
        [&](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   (std::string("velmora-utils-") + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    std::string png = (dir / "out.png").string();

    platform::display::BitmapData image(3, 2, true, 0x80FF0000);
    EXPECT_TRUE(Utils::saveImage(image, png));
    auto loaded = Utils::loadBitmapData(png);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 3);
    // Alpha 0x80 has to survive the trip through the file along with the full red.
    EXPECT_EQ(loaded->getPixel32(1, 1), 0x80FF0000u);
    EXPECT_FALSE(Utils::loadBytes(png).empty());
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(Utils::loadText(png).substr(1, 3), "PNG");

    // Failures are reported through the result and do not raise: empty bytes, a null pointer,
    // false or an empty optional, depending on the call.
    EXPECT_TRUE(Utils::loadBytes((dir / "missing.bin").string()).empty());
    EXPECT_EQ(Utils::loadBitmapData((dir / "missing.png").string()), nullptr);
    EXPECT_FALSE(Utils::saveImage(image, (dir / "no-such-dir" / "x.png").string()));
    EXPECT_FALSE(Utils::getConfigBytes("config/no-such-file.json").has_value());
    EXPECT_EQ(Utils::getConfigBitmap("img/no-such.png"), nullptr);
    EXPECT_EQ(Utils::getAssetClass("img/none.png"), nullptr);
    EXPECT_GE(traced.size(), 3u);  // every refused operation was traced
    // The lambda writes into the local list of traces, so the former output has to be back before
    // that list goes away.
    platform::setTraceOutput(previous);
    fs::remove_all(dir);
}


// A script-made data object: owned by the values that hold it.
struct Keepsake : Object {
    double x = 0;
    // Can hold lists, and even the object itself, which forms a cycle of owning references.
    Value data;
    Ref<Keepsake> other;  // weak
};

// The factory and the fields describe Keepsake by name, which lets code that knows only Object
// make another one and reach its contents.
const ClassRecord& keepsakeRecord() {
    static const ClassRecord& r = ClassInfo<Keepsake>("UtilsTest.Keepsake")
                                      .factory([](Args) { return std::make_unique<Keepsake>(); })
                                      .field("x", &Keepsake::x)
                                      .field("data", &Keepsake::data)
                                      .field("other", &Keepsake::other)
                                      .registerClass();
    return r;
}

std::shared_ptr<Keepsake> keepsake(double x) {
    // Registers the class before the first object is handed out; later calls find the static
    // record already there.
    keepsakeRecord();
    auto k = std::make_shared<Keepsake>();
    k->x = x;
    return k;
}

TEST_F(UtilsTest, CloneCopiesEverythingReachedObjectsIncluded) {
    auto owned = keepsake(1);
    owned->data = Value::list({2, 3});
    auto second = keepsake(4);
    owned->other = second.get();
    Keepsake engineOwned;  // only referred to: the engine's, say an actor
    Value original = Value::map();
    // Ownership decides what clone does: objects held through an owning reference are copied,
    // while the actor below is held weakly and stays the same object in the copy.
    original.asMap()->set("thing", Value(ObjectRef::owning(owned)));
    original.asMap()->set("second", Value(ObjectRef::owning(second)));
    original.asMap()->set("actor", Value::object(engineOwned));

    Value copy = Utils::clone(original);
    ASSERT_TRUE(copy.isMap());
    Keepsake* thing = copy.asMap()->get("thing").objectAs<Keepsake>();
    ASSERT_TRUE(thing);
    EXPECT_NE(thing, owned.get());
    EXPECT_EQ(thing->x, 1);
    ASSERT_TRUE(thing->data.isList());
    EXPECT_NE(thing->data.asList(), owned->data.asList());
    EXPECT_EQ(thing->data.toString(), "[2,3]");
    // The weak reference leads to the copy of what it referred to.
    Keepsake* secondCopy = copy.asMap()->get("second").objectAs<Keepsake>();
    ASSERT_TRUE(secondCopy);
    EXPECT_NE(secondCopy, second.get());
    EXPECT_EQ(thing->other.get(), secondCopy);
    // What the engine owns is referred to, not copied.
    EXPECT_EQ(copy.asMap()->get("actor").asObject(), &engineOwned);
    // Changing the copy leaves the original alone.
    thing->x = 9;
    thing->data.asList()->push_back(5);
    EXPECT_EQ(owned->x, 1);
    EXPECT_EQ(owned->data.toString(), "[2,3]");
}

TEST_F(UtilsTest, CloneKeepsCyclesAndSharing) {
    // A list holding itself, a map holding itself as key and value, an
    // object whose data holds the object.
    Value list = Value::list({1});
    // The list is now [1, itself]. A copy that did not remember what it had already visited would
    // never end.
    list.asList()->push_back(list);
    Value map = Value::map();
    map.asMap()->set(map, map);
    auto owned = keepsake(7);
    Value object(ObjectRef::owning(owned));
    owned->data = Value::list({object, list, list});

    // All three go into one clone call on purpose. The object's data also holds the list, and
    // sharing can only be kept among things copied together.
    Value copy = Utils::clone(Value::list({list, map, object}));
    const ValueList& top = *copy.asList();
    ASSERT_EQ(top.size(), 3u);
    const Value& listCopy = top[0];
    EXPECT_NE(listCopy.asList(), list.asList());
    EXPECT_EQ((*listCopy.asList())[1].asList(), listCopy.asList());
    const Value& mapCopy = top[1];
    EXPECT_NE(mapCopy.asMap(), map.asMap());
    ASSERT_EQ(mapCopy.asMap()->size(), 1u);
    // Key and value must both lead to the new map; a key still pointing to the old one would tie
    // the copy to the original.
    for (const auto& [key, entry] : *mapCopy.asMap()) {
        EXPECT_EQ(key.asMap(), mapCopy.asMap());
        EXPECT_EQ(entry.asMap(), mapCopy.asMap());
    }
    Keepsake* objectCopy = top[2].objectAs<Keepsake>();
    ASSERT_TRUE(objectCopy);
    EXPECT_NE(objectCopy, owned.get());
    const ValueList& data = *objectCopy->data.asList();
    EXPECT_EQ(data[0].asObject(), objectCopy);
    // Shared parts stay shared inside the copy.
    EXPECT_EQ(data[1].asList(), listCopy.asList());
    EXPECT_EQ(data[2].asList(), listCopy.asList());

    // Cycles of owning references are broken by hand, for the leak check.
    for (const Value& v : {list, listCopy}) v.asList()->clear();
    // The braces copy the Values, but a copied Value shares its container, so clear empties the
    // real one.
    for (const Value& v : {map, mapCopy}) v.asMap()->clear();
    // The copied tree still owns this object, so the raw pointer stays valid while its data drops
    // the reference back to it.
    objectCopy->data = Value();
    owned->data = Value();
}

}  // namespace
}  // namespace velmora
