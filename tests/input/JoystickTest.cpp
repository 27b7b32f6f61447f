// The on-screen joystick over a 100 px ring and a 40 px knob (travel 20 px),
// and the native-extension event queue.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/NativeListener.h"
#include "input/Joystick.h"
#include "input/event/EventMaster.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::display::TouchEvent;

// Joysticks are kept in static state of their class, not in an object the test owns, so one left
// behind would still be there for the next test. The fixture therefore resets that state on both
// sides of a test. The reset does not cover Engine::SCALE: a test that changes it has to put it
// back itself.
class JoystickTest : public ::testing::Test {
protected:
    // The pictures must be registered before a test calls addJoystick, which looks them up while
    // it builds the joystick and traces when one is absent.
    void SetUp() override {
        assets.addImage("assets/data/outer-joystick.png", platform::display::BitmapData(100, 100, true, 0x80FFFFFF));
        assets.addImage("assets/data/inner-joystick.png", platform::display::BitmapData(40, 40, true, 0xFFFFFFFF));
        Joystick::resetStatics();
    }
    // TearDown runs even when a fatal assertion has ended the test body early, so a failed test
    // does not leave its joysticks to the following one.
    void TearDown() override { Joystick::resetStatics(); }
    // Dispatching on the stage, instead of calling a handler, also exercises the listeners that
    // addJoystick registers and removeJoystick takes away.
    void touch(const std::string& type, int id, double x, double y) {
        TouchEvent e(type, id, x, y);
        h.stage->dispatchEvent(e);
    }

    // Must stay declared ahead of assets: members are initialised in declaration order, and the
    // reference below is bound by dereferencing h.assets.
    testing::EngineHarness h;
    // The images sit with the harness's game files, where the game data reads.
    test::MemoryAssets& assets = *h.assets;
};

TEST_F(JoystickTest, AFixedJoystickReportsDistanceAndDirection) {
    Joystick::addJoystick(1, 200, 200);
    Joystick* j = Joystick::get(1);
    ASSERT_TRUE(j && j->outerImage && j->innerImage);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, false), 50);
    // The travel is the difference of the two radii, 50 - 30 = 20 px. The flag asks for the knob
    // when true here, while setJoystickRadius takes true for the ring.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, true), 30);

    struct Case {
        // Distance is the offset from the centre (200, 200) divided by the 20 px of travel and
        // capped at 1: 10 px gives 0.5, and 40 px gives 1.0 instead of 2. Direction is in degrees
        // with y growing downwards, so below is 90, left is 180 and above is 270. Straight right
        // reports 360, not 0.
        double x, y, distance, direction;
    } cases[] = {{210, 200, 0.5, 360}, {240, 200, 1.0, 360}, {200, 210, 0.5, 90}, {200, 190, 0.5, 270}, {190, 200, 0.5, 180}};
    for (const Case& c : cases) {
        touch(TouchEvent::TOUCH_BEGIN, 5, c.x, c.y);
        EXPECT_TRUE(Joystick::isJoystickPressed(1));
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, true), c.distance, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), c.direction, 1e-9) << c.x << "," << c.y;
        // Released after each row, so the next row is a new press and not a second touch on a
        // joystick already held.
        touch(TouchEvent::TOUCH_END, 5, c.x, c.y);
    }
    // 40 px right: the knob stops at the limit, 20 px right.
    touch(TouchEvent::TOUCH_BEGIN, 5, 240, 200);
    // An image's x is its left edge, so half of the 40 px knob is added to get its centre: 200 +
    // 20 = 220, although the finger is at 240.
    EXPECT_DOUBLE_EQ(j->innerImage->x() + 20, 220);
    // A second touch is ignored while the first drives it.
    touch(TouchEvent::TOUCH_BEGIN, 6, 200, 210);
    // The end of touch 6 must not release the joystick either, because touch 5 is the one driving
    // it.
    touch(TouchEvent::TOUCH_END, 6, 200, 210);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    // Set while the joystick is still held and checked after the release, when the distance falls
    // back to 0 and the direction to this default of 45.
    Joystick::setDefaultDirection(1, 45);
    touch(TouchEvent::TOUCH_END, 5, 240, 200);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    EXPECT_EQ(Joystick::getJoystickDisDir(1, true), 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
    // Outside the ring: not pressed.
    touch(TouchEvent::TOUCH_BEGIN, 7, 260, 200);
    // The press was 60 px from the centre, past the ring's radius of 50. The press at 240 above
    // was 40 px away and therefore counted.
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(JoystickTest, EqualRadiiAndRemovalAndMissingImages) {
    Joystick::addJoystick(1, 200, 200);
    // With equal radii the travel is 50 - 50 = 0, so dividing the 10 px offset by it would not
    // give a usable distance. A press off the centre is expected to report full distance, 1,
    // instead.
    Joystick::setJoystickRadius(1, false, 50);  // the knob's radius as large as the ring's
    touch(TouchEvent::TOUCH_BEGIN, 5, 210, 200);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, true), 1);
    touch(TouchEvent::TOUCH_END, 5, 210, 200);

    // This copy of the pointer keeps the old ring alive after its joystick is replaced, so its
    // parent can still be asked for below.
    auto ring = Joystick::get(1)->outerImage;
    ASSERT_NE(ring->parent(), nullptr);
    Joystick::addJoystick(1, 100, 100);  // replaces: the old images leave the root view
    EXPECT_EQ(ring->parent(), nullptr);
    Joystick::removeJoystick(1);
    EXPECT_EQ(Joystick::get(1), nullptr);
    touch(TouchEvent::TOUCH_BEGIN, 5, 100, 100);  // no listener left to react
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    // Counting the listeners shows that both the replaced joystick and the removed one took theirs
    // off the stage. A leftover handler would make the count greater than one.
    EXPECT_EQ(h.stage->listenerCount(TouchEvent::TOUCH_BEGIN), 1u);  // the input's own

    // The file is removed before joystick 2 is built, so its lookup of the knob fails. The trace
    // is cleared as well, so the message found below must come from this call.
    assets.remove("assets/data/inner-joystick.png");
    h.trace.clear();
    Joystick::addJoystick(2, 100, 100);
    EXPECT_TRUE(h.trace.contains("On-screen joystick 2: no image \"assets/data/inner-joystick.png\""));
}

// The stage handlers under their names: the mouse drives a joystick as
// touch 0, a touch by its own id.
TEST_F(JoystickTest, TheStageHandlersFeedTheInputEntries) {
    using platform::display::MouseEvent;
    Joystick::addJoystick(1, 200, 200);
    Joystick* j = Joystick::get(1);
    ASSERT_TRUE(j);
    // The handlers are called directly here, without the stage. The press is 5 px from the centre,
    // well inside the ring, and the mouse takes the joystick under id 0.
    j->onMouseDown(MouseEvent(MouseEvent::MOUSE_DOWN, 205, 200));
    EXPECT_TRUE(j->isPressed);
    EXPECT_EQ(j->joystickTouchID, 0);
    j->onMouseMove(MouseEvent(MouseEvent::MOUSE_MOVE, 200, 210));
    // The pointer is now 10 px below the centre: 10 / 20 = 0.5, pointing down at 90 degrees.
    EXPECT_NEAR(j->joystickDistance, 0.5, 1e-9);
    EXPECT_NEAR(j->joystickDirection, 90, 1e-9);
    // Touch 4 ends while the mouse, id 0, holds the joystick. The ids differ, so it stays pressed
    // until the mouse button is released.
    j->onTouchEnd(TouchEvent(TouchEvent::TOUCH_END, 4, 200, 210));  // not the driving touch
    EXPECT_TRUE(j->isPressed);
    j->onMouseUp(MouseEvent(MouseEvent::MOUSE_UP, 200, 210));
    EXPECT_FALSE(j->isPressed);

    j->onTouchBegin(TouchEvent(TouchEvent::TOUCH_BEGIN, 4, 190, 200));
    EXPECT_EQ(j->joystickTouchID, 4);
    j->onTouchMove(TouchEvent(TouchEvent::TOUCH_MOVE, 4, 200, 190));
    EXPECT_NEAR(j->joystickDirection, 270, 1e-9);
    j->onTouchEnd(TouchEvent(TouchEvent::TOUCH_END, 4, 200, 190));
    // -1 marks a joystick that no touch drives. 0 could not serve for this, since it is the
    // mouse's id.
    EXPECT_EQ(j->joystickTouchID, -1);
}

TEST_F(JoystickTest, ShowWherePressedMovesItsCentreInsideItsRegion) {
    // The region starts at (0, 240) and is 320 by 240, so it spans x from 0 to 320 and y from 240
    // to 480. The last argument hides the images until a press.
    Joystick::addJoystick(3, 50, 50, Joystick::showWherePressed, 0, 240, 320, 240, true);
    Joystick* j = Joystick::get(3);
    EXPECT_FALSE(j->outerImage->visible());
    // x = 400 lies beyond the region's right edge at 320, so this press is ignored even though y =
    // 300 is within range.
    touch(TouchEvent::TOUCH_BEGIN, 1, 400, 300);
    EXPECT_FALSE(Joystick::isJoystickPressed(3));
    touch(TouchEvent::TOUCH_BEGIN, 1, 100, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(3));
    EXPECT_TRUE(j->outerImage->visible());
    // The centre has moved from (50, 50) to the point of the press. The old centre was itself
    // outside the region, so the press is judged by the region and not by the ring's distance.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, true), 100);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, false), 300);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 2), 240);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 3), 320);
}

// Every joystick entry that takes a number, at the asset scales 1 and 2: a
// value that is no number, or one that is none once scaled, is refused
// with a trace and changes nothing (the joystick reported NaN); a number is
// kept exactly, the largest double and -0.0 included.
TEST_F(JoystickTest, EveryNumberEntryRefusesWholeOrKeepsExactlyWhatItIsGiven) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double DMAX = std::numeric_limits<double>::max();
    constexpr double FMAX = std::numeric_limits<float>::max();
    testing::TraceRecorder trace;
    // Everything the entries can touch: every joystick, its numbers, its images.
    auto state = [] {
        std::ostringstream out;
        // Seventeen significant digits are enough to tell any two different doubles apart, so even
        // a change in the last bit shows in the text. Comparing text also keeps -0 apart from 0
        // and lets a NaN match itself, which == on the numbers would not do.
        out.precision(17);
        for (int id : {1, 2}) {
            Joystick* j = Joystick::get(id);
            // The address goes into the snapshot too, so that replacing a joystick by one with
            // equal numbers can be noticed.
            out << id << ':' << j << ' ';
            if (!j) continue;
            out << j->center.x << ',' << j->center.y << ' ' << j->outerRadius << ',' << j->innerRadius << ' '
                << j->joystickBounds.x << ',' << j->joystickBounds.y << ',' << j->joystickBounds.width << ','
                << j->joystickBounds.height << ' ' << j->joystickTouchID << ' ' << j->joystickDistance << ','
                << j->joystickDirection << ',' << j->joystickDefaultDirection << ' ' << j->joystickType
                << j->hideWhenReleased << j->isPressed << ' ' << j->outerAlphaWhenReleased << ','
                << j->outerAlphaWhenPressed << ',' << j->innerAlphaWhenReleased << ',' << j->innerAlphaWhenPressed;
            for (auto* image : {j->outerImage.get(), j->innerImage.get()})
                if (image)
                    out << " [" << image->x() << ',' << image->y() << ',' << image->alpha() << ',' << image->visible()
                        << ',' << image->parent() << ']';
            out << '\n';
        }
        return out.str();
    };
    struct Number {
        const char* name;
        double v;
    };
    // The largest double is the case that depends on the scale: it is finite at 1 but becomes
    // infinite when doubled, so an entry that scales must refuse it at 2. 1e300 and the largest
    // float stay finite at both scales.
    const Number numbers[] = {{"NaN", NaN},  {"+inf", INF}, {"-inf", -INF},     {"1e300", 1e300}, {"largest double", DMAX},
                              {"-0.0", -0.0}, {"0", 0},      {"largest float", FMAX}, {"-3e9", -3e9}, {"12.5", 12.5}};
    struct Entry {
        const char* name;
        int arguments;  // the number handed goes to each in turn
        // Calls the entry with the number in argument `at`, the others ordinary.
        std::function<void(int at, double v)> call;
        // What an accepted call stored, "" when right.
        std::function<std::string(int at, double v)> check;
    };
    // Puts the tested number in one argument and an ordinary value in the rest, so a refusal can
    // be traced to that single argument.
    auto arg = [](int at, int i, double v, double otherwise) { return at == i ? v : otherwise; };
    // Equality is exact, with no tolerance, and the sign is compared separately because -0.0 ==
    // 0.0 is true. A match gives an empty string, so several results can be joined with + and the
    // sum is empty when all of them match.
    auto same = [](double got, double want, const char* what) {
        return got == want && std::signbit(got) == std::signbit(want)
                   ? std::string()
                   : std::string(what) + " " + std::to_string(got) + " for " + std::to_string(want);
    };
    const double S = 0;  // placeholder so that lambdas read alike
    (void)S;
    std::vector<Entry> entries = {
        {"addJoystick", 6,
         [&](int at, double v) {
             // Joystick 1 already exists when this runs, so a refusal must come before the old one
             // is torn down. Otherwise the snapshot would differ.
             Joystick::addJoystick(1, arg(at, 0, v, 150), arg(at, 1, v, 160), Joystick::showWherePressed,
                                   arg(at, 2, v, 10), arg(at, 3, v, 20), arg(at, 4, v, 300), arg(at, 5, v, 200));
         },
         [&](int at, double v) {
             // Fetched again after the call, because an accepted addJoystick replaces the object.
             Joystick* j = Joystick::get(1);
             const double k = Engine::SCALE;
             // The region is scaled first and then moved by the view offset, while the centre is
             // only scaled. At scale 2 a centre of 150 is stored as 300, and a region x of 10 as
             // 20 plus viewOffsetX. Width and height take no offset.
             std::string e = same(j->center.x, arg(at, 0, v, 150) * k, "centre x") +
                             same(j->center.y, arg(at, 1, v, 160) * k, "centre y") +
                             same(j->joystickBounds.x, arg(at, 2, v, 10) * k + Joystick::viewOffsetX, "region x") +
                             same(j->joystickBounds.y, arg(at, 3, v, 20) * k + Joystick::viewOffsetY, "region y") +
                             same(j->joystickBounds.width, arg(at, 4, v, 300) * k, "width") +
                             same(j->joystickBounds.height, arg(at, 5, v, 200) * k, "height");
             return e;
         }},
        {"setJoystickCenter", 2,
         [&](int at, double v) { Joystick::setJoystickCenter(1, arg(at, 0, v, 70), arg(at, 1, v, 80)); },
         [&](int at, double v) {
             Joystick* j = Joystick::get(1);
             // The ring has to follow its centre: at scale 1 a centre x of 70 puts the left edge
             // of the 100 px image at 20.
             return same(j->center.x, arg(at, 0, v, 70) * Engine::SCALE, "centre x") +
                    same(j->center.y, arg(at, 1, v, 80) * Engine::SCALE, "centre y") +
                    same(j->outerImage->x(), j->center.x - j->outerImage->width() / 2, "ring x");
         }},
        {"setJoystickRadius outer", 1, [&](int, double v) { Joystick::setJoystickRadius(1, true, v); },
         [&](int, double v) { return same(Joystick::get(1)->outerRadius, v * Engine::SCALE, "outer radius"); }},
        {"setJoystickRadius inner", 1, [&](int, double v) { Joystick::setJoystickRadius(1, false, v); },
         [&](int, double v) { return same(Joystick::get(1)->innerRadius, v * Engine::SCALE, "inner radius"); }},
        {"setDefaultDirection", 1, [&](int, double v) { Joystick::setDefaultDirection(1, v); },
         [&](int, double v) {
             // An angle is not scaled. The fresh joystick is not pressed, so the direction it
             // reports must be the new default as well.
             return same(Joystick::get(1)->joystickDefaultDirection, v, "default") +
                    same(Joystick::getJoystickDisDir(1, false), v, "direction");
         }},
        {"setJoystickAlpha released", 1, [&](int, double v) { Joystick::setJoystickAlpha(1, true, v, true); },
         [&](int, double v) { return same(Joystick::get(1)->outerAlphaWhenReleased, v, "alpha"); }},
        {"setJoystickAlpha pressed", 1, [&](int, double v) { Joystick::setJoystickAlpha(1, false, v, false); },
         [&](int, double v) { return same(Joystick::get(1)->innerAlphaWhenPressed, v, "alpha"); }},
        {"setTouchRegionForRJ", 4,
         [&](int at, double v) {
             Joystick::setTouchRegionForRJ(1, arg(at, 0, v, 5), arg(at, 1, v, 6), arg(at, 2, v, 7), arg(at, 3, v, 8));
         },
         [&](int at, double v) {
             const auto& b = Joystick::get(1)->joystickBounds;
             const double k = Engine::SCALE;
             return same(b.x, arg(at, 0, v, 5) * k + Joystick::viewOffsetX, "x") +
                    same(b.y, arg(at, 1, v, 6) * k + Joystick::viewOffsetY, "y") +
                    same(b.width, arg(at, 2, v, 7) * k, "width") + same(b.height, arg(at, 3, v, 8) * k, "height");
         }},
        {"onBegin", 2, [&](int at, double v) { Joystick::get(1)->onBegin(arg(at, 0, v, 100), arg(at, 1, v, 100), 3); },
         [&](int, double) { return std::string(); }},
        {"onMove", 2,
         [&](int at, double v) { Joystick::get(1)->onMove(arg(at, 0, v, 100), arg(at, 1, v, 100), 3); },
         [&](int, double) {
             Joystick* j = Joystick::get(1);
             // Squaring an offset of 1e300 overflows to infinity, so a plain square root of summed
             // squares would fail here. An accepted move must still leave a finite distance and
             // direction.
             return std::isfinite(j->joystickDistance) && std::isfinite(j->joystickDirection) ? std::string()
                                                                                              : "a report is no number";
         }},
    };
    // The images at the asset scale 2.
    assets.addImage("assets/data/outer-joystick@2x.png", platform::display::BitmapData(200, 200, true, 0x80FFFFFF));
    // Without pictures for this scale addJoystick would trace a missing image, and accepted calls
    // are required to trace nothing.
    assets.addImage("assets/data/inner-joystick@2x.png", platform::display::BitmapData(80, 80, true, 0xFFFFFFFF));
    // Guards against a loop that passes because every row was refused. The table has 21 arguments
    // and 7 finite numbers: 147 calls are taken at scale 1 and 133 at scale 2, 280 in all.
    int accepted = 0;
    for (double scale : {1.0, 2.0}) {
        // Set before the joysticks are built, since addJoystick scales the numbers it stores.
        Engine::SCALE = scale;
        for (const Entry& e : entries) {
            for (int at = 0; at < e.arguments; ++at) {
                for (const Number& n : numbers) {
                    const std::string row = std::string(e.name) + " argument " + std::to_string(at) + " " + n.name +
                                            " at scale " + std::to_string(scale);
                    // A fresh pair: joystick 1 (show where pressed, driven by touch 3
                    // for the input entries) and joystick 2, which no entry names.
                    Joystick::resetStatics();
                    Joystick::addJoystick(1, 100, 100, Joystick::showWherePressed, 0, 0, 640, 480);
                    Joystick::addJoystick(2, 300, 300);
                    // onMove needs a driving touch: with none it would be ignored, and the finite
                    // check would pass without testing anything. onBegin starts from a released
                    // joystick instead.
                    if (std::string(e.name) == "onMove") Joystick::get(1)->onBegin(100, 100, 3);
                    // Scaled by the asset scale where the entry scales it.
                    const bool scaled = std::string(e.name).find("Alpha") == std::string::npos &&
                                        std::string(e.name).find("Direction") == std::string::npos &&
                                        std::string(e.name).rfind("on", 0) != 0;
                    // The expected verdict is worked out from the number alone: it must be finite
                    // as given and, where the entry scales it, still finite after the
                    // multiplication.
                    const bool taken = std::isfinite(n.v) && (!scaled || std::isfinite(n.v * scale));
                    // Taken after the set-up, and the trace is cleared next, so differences and
                    // messages can come only from the call under test.
                    const std::string before = state();
                    trace.clear();
                    e.call(at, n.v);
                    if (!taken) {
                        // The snapshot covers the other arguments and joystick 2 too, so a call
                        // that stores its good arguments before meeting the bad one fails here.
                        EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                        EXPECT_EQ(trace.lines.size(), 1u) << row;
                        continue;
                    }
                    ++accepted;
                    EXPECT_TRUE(trace.lines.empty()) << row;
                    EXPECT_EQ(e.check(at, n.v), "") << row;
                }
            }
        }
    }
    // The scale is static and outlives this test, and the other tests' pixel figures assume 1.
    Engine::SCALE = 1;
    EXPECT_GT(accepted, 100);
}

// A type of neither kind is refused with a trace before the joystick of
// that id is replaced; the two kinds are taken.
TEST_F(JoystickTest, AJoystickTypeOfNeitherKindIsRefused) {
    Joystick::addJoystick(1, 200, 200);
    Joystick* before = Joystick::get(1);
    testing::TraceRecorder trace;
    // -1 and 2 lie just outside the two valid kinds, 0 and 1. The extremes of int catch a check
    // that does arithmetic on the type.
    for (int type : {-1, 2, INT_MIN, INT_MAX}) {
        trace.clear();
        // Tried on an id in use and on a free one: the first must keep its joystick, the second
        // must not gain one. Each call leaves one trace line, hence the two expected below.
        Joystick::addJoystick(1, 100, 100, type, 0, 0, 320, 240);
        Joystick::addJoystick(4, 100, 100, type, 0, 0, 320, 240);
        EXPECT_EQ(Joystick::get(1), before) << type;
        EXPECT_EQ(Joystick::get(1)->joystickType, Joystick::fixedCenter) << type;
        EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(1, true), 200) << type;
        EXPECT_EQ(Joystick::get(4), nullptr) << type;
        // Fatal on a mismatch, because the next check indexes the first line, which belongs to the
        // call for joystick 1.
        ASSERT_EQ(trace.lines.size(), 2u) << type;
        EXPECT_EQ(trace.lines[0].text, "addJoystick refused for on-screen joystick 1: the type " +
                                           std::to_string(type) + " is neither fixedCenter (0) nor showWherePressed (1)");
    }
    // The earlier refusals must not have spoiled id 4: a valid type still creates a joystick
    // there.
    Joystick::addJoystick(4, 100, 100, Joystick::showWherePressed, 0, 0, 320, 240);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(4, 3), 320);
}

// Events are queued first and listeners fetch them afterwards through checkEvents, each taking
// those of its own kind and type. The order kept is the one within a type: the ready event lies
// between two scores, yet the score listener receives both in one poll.
TEST(EventMaster, QueuedEventsReachTheirListenersInOrder) {
    EventMaster master;
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_SCORE, "first"));
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_READY));
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_SCORE, "second"));
    master.addAdEvent(VelmoraEvent(VelmoraEvent::AD_LOADED, "ignored"));
    std::vector<std::string> scores;
    int ready = 0, ads = 0;
    NativeListener score(EventMaster::TYPE_GAMECENTER, VelmoraEvent::GAME_CENTER_SCORE, [&](Args args) {
        scores.push_back(args.size() == 1 ? args[0].asString() : "?");
        return Value();
    });
    NativeListener readyListener(EventMaster::TYPE_GAMECENTER, VelmoraEvent::GAME_CENTER_READY, [&](Args) {
        ++ready;
        return Value();
    });
    NativeListener ad(EventMaster::TYPE_ADS, VelmoraEvent::AD_LOADED, [&](Args args) {
        // Counts the call only when it has no arguments, so the final count of 1 shows that the
        // text queued with the ad event is not passed on. A score callback, in contrast, receives
        // its text as a single argument.
        ads += static_cast<int>(args.empty());
        return Value();
    });
    EXPECT_EQ(score.metaType, EventMaster::TYPE_GAMECENTER);
    EXPECT_EQ(ad.type, VelmoraEvent::AD_LOADED);
    EXPECT_TRUE(static_cast<bool>(ad.fn));
    for (auto* l : {&score, &readyListener, &ad}) l->checkEvents(master);
    EXPECT_EQ(scores, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(ads, 1);
    master.clear();
    // Polling after clear delivers nothing more, so the scores stay at two, while eventTable still
    // has its three entries.
    score.checkEvents(master);
    EXPECT_EQ(scores.size(), 2u);
    EXPECT_EQ(master.eventTable.size(), 3u);
}

}  // namespace
}  // namespace velmora
