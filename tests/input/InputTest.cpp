// The input state on the headless engine: edges seen by exactly one step,
// key repeats, key codes out of range, the named controls and their
// mappings, controls pressed from code inside and outside the key poll,
// the configured keys through configuration reloads, the pointer in the
// root view's pixels, touch, swipes, the wheel and the script API's queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "input/Key.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "support/EngineHarness.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::display::KeyboardEvent;
using platform::display::MouseEvent;
using platform::display::TouchEvent;
using testing::EngineHarness;
using Edges = std::vector<std::pair<bool, bool>>;

class InputTest : public ::testing::Test {
protected:

    void key(int code, bool down) {
        KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, code);
        h.stage->dispatchEvent(e);
    }
    void mouse(const std::string& type) {
        MouseEvent e(type, 0, 0);
        h.stage->dispatchEvent(e);
    }
    // The edges the engine's key poll reports for a control, step by step.
    Edges& watch(const std::string& control) {
        auto& edges = watched[control];
        h.engine().whenKeyPressedListeners.at(control).add(
            [&edges](bool p, bool r, ListenerList<bool, bool>&) { edges.emplace_back(p, r); });
        h.engine().hasKeyPressedListeners = true;
        return edges;
    }

    EngineHarness h;  // one 10 ms step per frame(10) after frame(11)
    std::map<std::string, Edges> watched;
};

TEST_F(InputTest, APressAndReleaseBetweenStepsAreSeenOnceByTheNextStep) {
    Input::define("fire", {70});
    Edges& fire = watch("fire");
    int mousePressed = 0, mouseReleased = 0;
    h.engine().whenMousePressedListeners.add([&](ListenerList<>&) { ++mousePressed; });
    h.engine().whenMouseReleasedListeners.add([&](ListenerList<>&) { ++mouseReleased; });
    h.frame(11);  // acc 1

    key(70, true);
    key(70, false);
    mouse(MouseEvent::MOUSE_DOWN);
    mouse(MouseEvent::MOUSE_UP);
    EXPECT_TRUE(Input::mousePressed && Input::mouseReleased && !Input::mouseDown);
    h.frame(10);
    EXPECT_EQ(fire, (Edges{{true, true}}));
    EXPECT_EQ(mousePressed, 1);
    EXPECT_EQ(mouseReleased, 1);
    EXPECT_FALSE(Input::mousePressed || Input::mouseReleased || Input::pressed("fire") || Input::released("fire"));
    h.frame(10);
    EXPECT_EQ(fire.size(), 1u);
    EXPECT_EQ(mousePressed, 1);

    // A frame that runs no step keeps the edge for the next one that does.
    key(70, true);
    mouse(MouseEvent::MOUSE_DOWN);
    mouse(MouseEvent::MOUSE_DOWN);  // a second down sets no new edge
    h.frame(5);                      // acc 6: no step
    EXPECT_TRUE(Input::pressed("fire"));
    EXPECT_TRUE(Input::mousePressed);
    h.frame(5);
    EXPECT_EQ(fire, (Edges{{true, true}, {true, false}}));
    EXPECT_EQ(mousePressed, 2);
    EXPECT_TRUE(Input::check("fire"));
    EXPECT_TRUE(Input::mouseDown);
}

// Two buttons side by side, A then B; the pointer rests on A for a step
// (the button up, or held since a press on A), then one frame brings the
// events of a row in that order. Every edge acts where it happened, in
// order: a step sees one place, and a press and a release at one place at
// most; what it cannot show waits for the steps after it, so a release on A
// is A's, a press on B is B's, and nothing is heard twice.
TEST_F(InputTest, EveryButtonEdgeActsWhereItHappenedInOrder) {
    using Told = std::vector<int>;
    struct Step {
        Told a, b;
    };
    struct Row {
        const char* events;  // "a", "b", "c": the pointer moves there; "d" down, "u" up
        std::vector<Step> steps;
        double pressedX;      // Script::getMousePressedX at the end (-1: no press)
        bool held = false;    // the button is held on A when the frame begins
    };
    // The pointer's places in window pixels: A's centre, B's centre, neither.
    const std::map<char, double> place{{'a', 120}, {'b', 160}, {'c', 300}};
    const Row rows[] = {
        {"bdu", {{{-1}, {1, 3, 5}}}, 160},  // a click just after the move onto B (a touch's tap)
        {"bd", {{{-1}, {1, 3}}, {{}, {4}}}, 160},
        {"db", {{{3}, {}}, {{-1}, {1, 4}}}, 120},  // pressed on A, then away to B within the frame
        {"dub", {{{3, 5}, {}}, {{-1}, {1}}}, 120},
        {"bdcu", {{{-1}, {1, 3}}, {{}, {-1}}}, 160},  // released far away: not over B
        {"cbd", {{{-1}, {1, 3}}, {{}, {4}}}, 160},
        {"dbdu", {{{3}, {}}, {{-1}, {1, 5}}}, 120},  // a second down without an up is no press
        // Released on A, then pressed on B: A hears its release, B its press only.
        {"ubd", {{{5}, {}}, {{-1}, {1, 3}}, {{}, {4}}}, 160, true},
        {"ubdu", {{{5}, {}}, {{-1}, {1, 3, 5}}}, 160, true},
        {"ubdcu", {{{5}, {}}, {{-1}, {1, 3}}, {{}, {-1}}}, 160, true},
        // Two quick taps, on A then on B (a touch, a fast mouse): both click.
        {"dubd", {{{3, 5}, {}}, {{-1}, {1, 3}}, {{}, {4}}}, 160},
        {"dubdu", {{{3, 5}, {}}, {{-1}, {1, 3, 5}}}, 160},
        {"dubducd", {{{3, 5}, {}}, {{-1}, {1, 3, 5}}, {{}, {-1}}}, 300},
        // Releases alone; a second up adds nothing.
        {"ub", {{{5}, {}}, {{-1}, {1}}}, -1, true},
        {"bu", {{{-1}, {1, 5}}}, -1, true},
        {"ubu", {{{5}, {}}, {{-1}, {1}}}, -1, true},
    };
    h.frame(11);
    Region* a = h.engine().regions->createBoxRegion(100, 100, 40, 40);
    Region* b = h.engine().regions->createBoxRegion(140, 100, 40, 40);
    ASSERT_TRUE(a && b);
    std::vector<int> toldA, toldB;
    a->mouseOverListeners.add([&](int s, auto&) { toldA.push_back(s); });
    b->mouseOverListeners.add([&](int s, auto&) { toldB.push_back(s); });
    auto moveTo = [&](double x) {
        h.stage->setMousePosition(x, 120);
        MouseEvent e(MouseEvent::MOUSE_MOVE, x, 120);
        h.stage->dispatchEvent(e);
    };
    // As the window sends a button: at the pointer's place.
    auto button = [&](bool down) {
        auto at = h.stage->mousePosition();
        MouseEvent m(down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP, at.x, at.y);
        h.stage->dispatchEvent(m);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.events);
        // At rest on A, the button up or held.
        if (Input::mouseDown) button(false);
        moveTo(place.at('a'));
        if (r.held) button(true);
        h.frame(10);
        h.frame(10);
        ASSERT_TRUE(Input::_pointerEdges.empty());
        Script::mpx = -1;
        for (const char* e = r.events; *e; ++e) {
            if (*e == 'd' || *e == 'u')
                button(*e == 'd');
            else
                moveTo(place.at(*e));
        }
        for (std::size_t i = 0; i < r.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            toldA.clear();
            toldB.clear();
            h.frame(10);
            EXPECT_EQ(toldA, r.steps[i].a);
            EXPECT_EQ(toldB, r.steps[i].b);
        }
        EXPECT_TRUE(Input::_pointerEdges.empty());
        EXPECT_EQ(Script::getMousePressedX(), r.pressedX);
        // The next step sees the pointer where it is now.
        h.frame(10);
        EXPECT_EQ(Script::getMouseX(), h.stage->mousePosition().x);
    }
}

// Held on A, one frame brings its release, a move to B and a press there; the
// real release on B comes a frame later. A hears its release; B its press,
// then its release once: a button that acts on release clicks once, each.
TEST_F(InputTest, AReleaseOnAThenAPressOnBAreHeardEachOnceWhereTheyHappened) {
    h.frame(11);
    Region* a = h.engine().regions->createBoxRegion(100, 100, 40, 40);
    Region* b = h.engine().regions->createBoxRegion(140, 100, 40, 40);
    int releasedOnA = 0, releasedOnB = 0, pressedOnB = 0;
    a->mouseOverListeners.add([&](int s, auto&) { releasedOnA += s == 5; });
    b->mouseOverListeners.add([&](int s, auto&) {
        releasedOnB += s == 5;
        pressedOnB += s == 3;
    });
    std::vector<double> releasedAt;
    h.engine().whenMouseReleasedListeners.add([&](ListenerList<>&) { releasedAt.push_back(Script::mrx); });
    auto at = [&](const std::string& type, double x) {
        h.stage->setMousePosition(x, 120);
        MouseEvent e(type, x, 120);
        h.stage->dispatchEvent(e);
    };
    at(MouseEvent::MOUSE_DOWN, 120);
    h.frame(10);
    h.frame(10);
    at(MouseEvent::MOUSE_UP, 120);
    at(MouseEvent::MOUSE_MOVE, 160);
    at(MouseEvent::MOUSE_DOWN, 160);
    h.frame(10);
    EXPECT_EQ(releasedOnA, 1);
    EXPECT_EQ(releasedOnB, 0);
    EXPECT_TRUE(Input::mousePressed && !Input::mouseReleased);  // the press, for the next step
    at(MouseEvent::MOUSE_UP, 160);
    h.frame(10);
    h.frame(10);
    h.frame(10);
    EXPECT_EQ(releasedOnA, 1);
    EXPECT_EQ(pressedOnB, 1);
    EXPECT_EQ(releasedOnB, 1);
    EXPECT_EQ(releasedAt, (std::vector<double>{120, 160}));
    EXPECT_FALSE(Input::mouseDown);
}

// The right and middle buttons act where they went down and up, each edge
// in its order with the left button's: a press and a move in one frame are
// seen at the press; two buttons at two places take a step each.
TEST_F(InputTest, TheOtherButtonsActWhereTheyHappenedAndTwoButtonsInOrder) {
    h.frame(11);
    struct Seen {
        bool left, right, middle;
        double x;
    };
    std::vector<Seen> seen;
    h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) {
        if (Input::mousePressed || Input::rightMousePressed || Input::middleMousePressed || Input::mouseReleased ||
            Input::rightMouseReleased || Input::middleMouseReleased)
            seen.push_back({Input::mousePressed || Input::mouseReleased,
                            Input::rightMousePressed || Input::rightMouseReleased,
                            Input::middleMousePressed || Input::middleMouseReleased, Script::getMouseX()});
    });
    auto at = [&](const std::string& type, double x) {
        h.stage->setMousePosition(x, 120);
        MouseEvent e(type, x, 120);
        h.stage->dispatchEvent(e);
    };
    at(MouseEvent::MOUSE_MOVE, 50);
    h.frame(10);
    // A right press on the way: seen where it happened, not where the pointer
    // was at the last step nor where it went after.
    at(MouseEvent::MOUSE_MOVE, 70);
    at(MouseEvent::RIGHT_MOUSE_DOWN, 70);
    at(MouseEvent::MOUSE_MOVE, 90);
    h.frame(10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].right && !seen[0].left);
    EXPECT_EQ(seen[0].x, 70);
    EXPECT_TRUE(Input::rightMouseDown);
    // Middle press and release at two places: two steps, two places.
    seen.clear();
    at(MouseEvent::MIDDLE_MOUSE_DOWN, 90);
    at(MouseEvent::MIDDLE_MOUSE_UP, 110);
    h.frame(10);
    h.frame(10);
    EXPECT_FALSE(Input::middleMouseDown);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].x, 90);
    EXPECT_EQ(seen[1].x, 110);
    // Two buttons: the right released and the left pressed at one place share
    // a step; a left release elsewhere takes the next.
    seen.clear();
    at(MouseEvent::RIGHT_MOUSE_UP, 130);
    at(MouseEvent::MOUSE_DOWN, 130);
    at(MouseEvent::MOUSE_UP, 150);
    h.frame(10);
    h.frame(10);
    h.frame(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].left && seen[0].right);
    EXPECT_EQ(seen[0].x, 130);
    EXPECT_TRUE(seen[1].left && !seen[1].right);
    EXPECT_EQ(seen[1].x, 150);
    EXPECT_FALSE(Input::mouseDown || Input::rightMouseDown || Input::middleMouseDown);
}

// Focus lost while things are held: the buttons go up without a release (no
// click anywhere, whatever the window sends after), the keys' controls are
// released, touch points end; after the focus is back a click counts again.
TEST_F(InputTest, AFocusLossLetsGoOfWhatIsHeldWithoutAClick) {
    Input::define("fire", {70});
    h.frame(11);
    Region* button = h.engine().regions->createBoxRegion(100, 100, 40, 40);
    std::vector<int> told;
    button->mouseOverListeners.add([&](int s, auto&) { told.push_back(s); });
    int released = 0, touchesEnded = 0;
    h.engine().whenMouseReleasedListeners.add([&](ListenerList<>&) { ++released; });
    h.engine().whenMTEndListeners.add([&](const platform::display::Event*, auto&) { ++touchesEnded; });
    h.stage->setMousePosition(120, 120);
    for (const std::string& type : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_DOWN}) {
        MouseEvent e(type, 120, 120);
        h.stage->dispatchEvent(e);
    }
    key(70, true);
    TouchEvent touch(TouchEvent::TOUCH_BEGIN, 3, 120, 120);
    h.stage->dispatchEvent(touch);
    h.frame(10);
    h.frame(10);
    ASSERT_TRUE(Input::mouseDown && Input::rightMouseDown && Input::check("fire"));
    ASSERT_EQ(Input::numTouches, 1);
    told.clear();

    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    h.stage->dispatchEvent(deactivate);
    // The ups the window sends as it lets go of what was held.
    key(70, false);
    mouse(MouseEvent::MOUSE_UP);
    mouse(MouseEvent::RIGHT_MOUSE_UP);
    EXPECT_FALSE(Input::mouseDown || Input::rightMouseDown);
    EXPECT_FALSE(Input::mouseReleased || Input::rightMouseReleased);
    EXPECT_FALSE(Input::check("fire"));
    EXPECT_TRUE(Input::released("fire"));
    EXPECT_EQ(Input::numTouches, 0);
    EXPECT_TRUE(Input::multiTouchPoints->empty());
    EXPECT_EQ(touchesEnded, 1);
    h.frame(10);
    h.frame(10);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), 5), 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), 4), 0);

    platform::display::Event activate(platform::display::Event::ACTIVATE);
    h.stage->dispatchEvent(activate);
    for (const std::string& type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
        MouseEvent e(type, 120, 120);
        h.stage->dispatchEvent(e);
    }
    told.clear();
    h.frame(10);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(told, (std::vector<int>{3, 5}));
}

// A press with no known time (0, the event's default) is due at once, as a
// key's or a touch's is, but its time is the clock's when it came: two such
// presses 2 s apart are 2000 ms apart (they read 0 ms apart, and a
// double-click rule on them swallowed every later press).
TEST_F(InputTest, APressWithNoKnownTimeIsTimedByTheClockWhenItCame) {
    h.frame(11);
    std::vector<double> times;
    for (int press = 0; press < 3; ++press) {
        const double now = static_cast<double>(h.clock.now);
        mouse(MouseEvent::MOUSE_DOWN);
        EXPECT_TRUE(Input::mousePressed) << "due at once, press " << press;
        mouse(MouseEvent::MOUSE_UP);
        EXPECT_EQ(Input::mousePressTime, now) << "press " << press;
        times.push_back(Input::mousePressTime);
        h.run(2000, 16);
    }
    EXPECT_EQ(times[1] - times[0], 2000);
    EXPECT_EQ(times[2] - times[1], 2000);
    // A stamped press keeps its own time.
    MouseEvent stamped(MouseEvent::MOUSE_DOWN, 0, 0);
    stamped.time = static_cast<double>(h.clock.now) - 5;
    h.stage->dispatchEvent(stamped);
    h.frame(16);
    EXPECT_EQ(Input::mousePressTime, stamped.time);
}

// One rule at a focus loss for every device: what was made before the loss
// is heard, whatever its stamp, then everything held is let go (buttons
// without a release, keys' controls released, fingers ended). The edges
// come in the poll that brings the loss, most stamped after the time the
// steps have reached ("ahead": the usual case, a frame polls what happened
// since the last one); each row lists what the steps and the touch
// listeners hear from then on, and nothing may stay held.
TEST_F(InputTest, AFocusLossHearsWhatWasMadeBeforeItThenLetsGoOfEverything) {
    Input::define("fire", {70});
    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    platform::display::Event activate(platform::display::Event::ACTIVATE);
    std::vector<std::string> heard;
    h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) {
        const std::string at = " at " + std::to_string(static_cast<int>(Input::mouseX));
        if (Input::mousePressed) heard.push_back("left press" + at);
        if (Input::mouseReleased) heard.push_back("left release" + at);
        if (Input::rightMousePressed) heard.push_back("right press" + at);
        if (Input::rightMouseReleased) heard.push_back("right release" + at);
        if (Input::middleMousePressed) heard.push_back("middle press" + at);
        if (Input::middleMouseReleased) heard.push_back("middle release" + at);
        if (Input::pressed("fire")) heard.push_back("fire press");
        if (Input::released("fire")) heard.push_back("fire release");
        if (Input::mouseWheelDelta != 0) heard.push_back("wheel " + std::to_string(Input::mouseWheelDelta));
        // (Down only: the recogniser makes left and right swipes of the rows' button moves.)
        if (Input::swipedDown) heard.push_back("swipe down");
    });
    auto touchHeard = [&](const char* what) {
        return [&heard, what](const platform::display::Event* e, auto&) {
            heard.push_back(std::string(what) + " " + std::to_string(static_cast<const TouchEvent*>(e)->touchPointID));
        };
    };
    h.engine().whenMTStartListeners.add(touchHeard("touch begin"));
    h.engine().whenMTEndListeners.add(touchHeard("touch end"));
    h.frame(11);

    // The time the steps have reached: an edge stamped after it waits for its step.
    double now = 0;
    auto ahead = [&](double ms) { return now + ms; };
    auto button = [&](const std::string& type, double x, double stamp) {
        MouseEvent e(type, x, 100);
        e.time = stamp;
        h.stage->dispatchEvent(e);
    };
    auto keyAt = [&](bool down, double stamp) {
        KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, 70);
        e.time = stamp;
        h.stage->dispatchEvent(e);
    };
    auto touchAt = [&](const std::string& type, double stamp) {
        TouchEvent e(type, 4, 30, 30);
        e.time = stamp;
        h.stage->dispatchEvent(e);
    };
    using D = MouseEvent;
    struct Row {
        const char* name;
        std::function<void()> held;   // before: held, and heard already
        std::function<void()> poll;   // with the loss, before it
        std::function<void()> regain; // the focus back in the same poll, then these
        std::vector<std::string> heard;
        std::vector<std::string> heldAtLoss = {};  // button ups and "finger": what the window lets go of later
    };
    const Row rows[] = {
        {"a press stamped ahead", {}, [&] { button(D::MOUSE_DOWN, 50, ahead(5)); }, {}, {"left press at 50"},
         {D::MOUSE_UP}},
        {"a press stamped at the steps' time", {}, [&] { button(D::MOUSE_DOWN, 50, now); }, {},
         {"left press at 50"}, {D::MOUSE_UP}},
        {"a click", {},
         [&] {
             button(D::MOUSE_DOWN, 50, ahead(3));
             button(D::MOUSE_UP, 50, ahead(4));
         },
         {}, {"left press at 50", "left release at 50"}},
        {"the release of a held button", [&] { button(D::MOUSE_DOWN, 50, 0); },
         [&] { button(D::MOUSE_UP, 60, ahead(4)); }, {}, {"left release at 60"}},
        {"a click, then a press elsewhere", {},
         [&] {
             button(D::MOUSE_DOWN, 50, ahead(2));
             button(D::MOUSE_UP, 50, ahead(3));
             button(D::MOUSE_DOWN, 200, ahead(4));
         },
         {}, {"left press at 50", "left release at 50", "left press at 200"}, {D::MOUSE_UP}},
        {"a right click", {},
         [&] {
             button(D::RIGHT_MOUSE_DOWN, 70, ahead(3));
             button(D::RIGHT_MOUSE_UP, 70, ahead(4));
         },
         {}, {"right press at 70", "right release at 70"}},
        {"a middle press", {}, [&] { button(D::MIDDLE_MOUSE_DOWN, 80, ahead(3)); }, {}, {"middle press at 80"},
         {D::MIDDLE_MOUSE_UP}},
        {"a key press", {}, [&] { keyAt(true, ahead(3)); }, {}, {"fire press", "fire release"}},
        {"a key's press and release", {},
         [&] {
             keyAt(true, ahead(3));
             keyAt(false, ahead(4));
         },
         {}, {"fire press", "fire release"}},
        {"the release of a held key", [&] { keyAt(true, 0); }, [&] { keyAt(false, ahead(4)); }, {},
         {"fire release"}},
        {"a finger down", {}, [&] { touchAt(TouchEvent::TOUCH_BEGIN, ahead(3)); }, {},
         {"touch begin 4", "touch end 4"}, {"finger"}},
        {"a tap", {},
         [&] {
             touchAt(TouchEvent::TOUCH_BEGIN, ahead(3));
             touchAt(TouchEvent::TOUCH_END, ahead(4));
         },
         {}, {"touch begin 4", "touch end 4"}},
        {"the wheel", {},
         [&] {
             MouseEvent wheel(D::MOUSE_WHEEL, 0, 0, 3);
             h.stage->dispatchEvent(wheel);
         },
         {}, {"wheel 3"}},
        {"a swipe", {}, [&] { Input::onSwipe(1, 4); }, {}, {"swipe down"}},
        {"two devices at once, the buttons at two places", {},
         [&] {
             button(D::MOUSE_DOWN, 50, ahead(2));
             keyAt(true, ahead(3));
             button(D::RIGHT_MOUSE_DOWN, 90, ahead(4));
             touchAt(TouchEvent::TOUCH_BEGIN, ahead(5));
         },
         {},
         {"touch begin 4", "touch end 4", "left press at 50", "fire press", "fire release", "right press at 90"},
         {D::MOUSE_UP, D::RIGHT_MOUSE_UP, "finger"}},
        {"a press, the loss, the focus back and a click in the same poll", {},
         [&] { button(D::MOUSE_DOWN, 50, ahead(2)); },
         [&] {
             button(D::MOUSE_UP, 50, ahead(3));  // the window's up of what the loss let go
             button(D::MOUSE_DOWN, 120, ahead(4));
             button(D::MOUSE_UP, 120, ahead(5));
         },
         {"left press at 50", "left press at 120", "left release at 120"}},
        {"a key and a finger, the loss, the focus back and their ends", {},
         [&] {
             keyAt(true, ahead(2));
             touchAt(TouchEvent::TOUCH_BEGIN, ahead(3));
         },
         [&] {
             keyAt(false, ahead(4));
             touchAt(TouchEvent::TOUCH_END, ahead(5));
         },
         {"touch begin 4", "touch end 4", "fire press", "fire release"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.held) row.held();
        h.frame(10);
        h.frame(10);
        heard.clear();
        now = static_cast<double>(h.clock.now);
        row.poll();
        h.stage->dispatchEvent(deactivate);
        if (row.regain) {
            h.stage->dispatchEvent(activate);
            row.regain();
        }
        for (int i = 0; i < 5; ++i) h.frame(10);
        EXPECT_EQ(heard, row.heard);
        EXPECT_FALSE(Input::mouseDown || Input::rightMouseDown || Input::middleMouseDown) << "a button held";
        EXPECT_FALSE(Input::check("fire")) << "the key held";
        EXPECT_EQ(Input::numTouches, 0);
        EXPECT_TRUE(Input::_pointerEdges.empty());
        // The window lets go later of what it held at the loss: the buttons'
        // ups are no release, the finger's end no second end.
        heard.clear();
        h.stage->dispatchEvent(activate);
        for (const std::string& type : {D::MOUSE_UP, D::RIGHT_MOUSE_UP, D::MIDDLE_MOUSE_UP})
            if (std::find(row.heldAtLoss.begin(), row.heldAtLoss.end(), type) != row.heldAtLoss.end())
                button(type, 10, 0);
        if (std::find(row.heldAtLoss.begin(), row.heldAtLoss.end(), "finger") != row.heldAtLoss.end())
            touchAt(TouchEvent::TOUCH_END, 0);
        keyAt(false, 0);
        h.frame(10);
        h.frame(10);
        EXPECT_EQ(heard, std::vector<std::string>{}) << "the window's ups after the loss";
        EXPECT_EQ(Input::numTouches, 0);
    }
}

// The window's own end of a finger that a focus loss already ended is not a
// second end; a finger that comes down again later is a new touch.
TEST_F(InputTest, AFingerEndedByAFocusLossEndsOnce) {
    h.frame(11);
    std::vector<int> ended;
    h.engine().whenMTEndListeners.add([&](const platform::display::Event* e, auto&) {
        ended.push_back(static_cast<const TouchEvent*>(e)->touchPointID);
    });
    auto touch = [&](const std::string& type, int id) {
        TouchEvent e(type, id, 50, 50);
        h.stage->dispatchEvent(e);
    };
    touch(TouchEvent::TOUCH_BEGIN, 3);
    touch(TouchEvent::TOUCH_BEGIN, 4);
    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    h.stage->dispatchEvent(deactivate);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(Input::numTouches, 0);
    touch(TouchEvent::TOUCH_END, 4);  // as the window lets go of them
    touch(TouchEvent::TOUCH_END, 3);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(Input::numTouches, 0);

    platform::display::Event activate(platform::display::Event::ACTIVATE);
    h.stage->dispatchEvent(activate);
    touch(TouchEvent::TOUCH_BEGIN, 3);
    EXPECT_EQ(Input::numTouches, 1);
    touch(TouchEvent::TOUCH_END, 3);
    EXPECT_EQ(ended, (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(Input::numTouches, 0);
    touch(TouchEvent::TOUCH_END, 4);  // an end without a begin still counts
    EXPECT_EQ(Input::numTouches, -1);
}

// Button edges that come after a scene change was asked for, before the
// change, belong to the scene that is going: the new scene's steps see none
// of them, only where the button ends up.
TEST(InputSceneChangeTest, NoButtonEdgeOfTheOldSceneReachesTheNewOne) {
    struct Seen : StepRecorder {
        std::vector<std::string> edges;
        void stageDone(Stage stage) override {
            if (stage != TWEENS) return;
            const std::string at = " " + std::to_string(static_cast<int>(Input::mouseX));
            if (Input::mousePressed) edges.push_back("press" + at);
            if (Input::mouseReleased) edges.push_back("release" + at);
        }
    };
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held: up, then down elsewhere" : "down, then up elsewhere");
        Seen seen;
        EngineHarness::Options o;
        o.recorder = &seen;
        EngineHarness h(o);
        auto button = [&](const std::string& type, double x) {
            h.stage->setMousePosition(x, 100);
            MouseEvent e(type, x, 100);
            h.stage->dispatchEvent(e);
        };
        h.frame(11);
        if (held) button(MouseEvent::MOUSE_DOWN, 50);
        h.frame(10);
        seen.edges.clear();
        h.engine().switchScene(1);
        button(held ? MouseEvent::MOUSE_UP : MouseEvent::MOUSE_DOWN, 120);
        button(held ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP, 300);
        h.frame(16);
        h.frame(10);
        h.frame(10);
        EXPECT_EQ(seen.edges, std::vector<std::string>{});
        EXPECT_EQ(Input::mouseDown, held);
        EXPECT_EQ(Input::mouseX, 300);
    }
}

// No edge of any device made after a scene change was asked for, before
// the change, reaches the new scene's steps: the buttons of the mouse, a
// control's key, the wheel and a swipe in every direction.
TEST(InputSceneChangeTest, NoEdgeOfAnyDeviceOfTheOldSceneReachesTheNewOne) {
    struct Seen : StepRecorder {
        std::vector<std::string> edges;
        void stageDone(Stage stage) override {
            if (stage != TWEENS) return;
            if (Input::mousePressed || Input::mouseReleased) edges.push_back("left");
            if (Input::rightMousePressed || Input::rightMouseReleased) edges.push_back("right");
            if (Input::middleMousePressed || Input::middleMouseReleased) edges.push_back("middle");
            if (Input::pressed("fire") || Input::released("fire")) edges.push_back("fire");
            if (Input::mouseWheelDelta != 0) edges.push_back("wheel");
            if (Input::swipedLeft || Input::swipedRight || Input::swipedUp || Input::swipedDown)
                edges.push_back("swipe");
        }
    };
    struct Case {
        const char* name;
        std::function<void(EngineHarness&)> input;
    } cases[] = {
        {"left click", [](EngineHarness& h) {
             for (const char* t : {"mouseDown", "mouseUp"}) {
                 MouseEvent e(t == std::string("mouseDown") ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP, 5, 5);
                 h.stage->dispatchEvent(e);
             }
         }},
        {"right click", [](EngineHarness& h) {
             MouseEvent d(MouseEvent::RIGHT_MOUSE_DOWN, 5, 5), u(MouseEvent::RIGHT_MOUSE_UP, 5, 5);
             h.stage->dispatchEvent(d);
             h.stage->dispatchEvent(u);
         }},
        {"middle click", [](EngineHarness& h) {
             MouseEvent d(MouseEvent::MIDDLE_MOUSE_DOWN, 5, 5), u(MouseEvent::MIDDLE_MOUSE_UP, 5, 5);
             h.stage->dispatchEvent(d);
             h.stage->dispatchEvent(u);
         }},
        {"key", [](EngineHarness& h) {
             KeyboardEvent d(KeyboardEvent::KEY_DOWN, 70);
             h.stage->dispatchEvent(d);
         }},
        {"wheel", [](EngineHarness& h) {
             MouseEvent w(MouseEvent::MOUSE_WHEEL, 0, 0, 3);
             h.stage->dispatchEvent(w);
         }},
        {"swipe left", [](EngineHarness&) { Input::onSwipe(-5, 2); }},
        {"swipe right", [](EngineHarness&) { Input::onSwipe(5, 2); }},
        {"swipe up", [](EngineHarness&) { Input::onSwipe(3, -3); }},
        {"swipe down", [](EngineHarness&) { Input::onSwipe(1, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        EngineHarness::Options o;
        o.recorder = &seen;
        EngineHarness h(o);
        Input::define("fire", {70});
        h.frame(11);
        h.frame(10);
        seen.edges.clear();
        int swipes = 0;
        h.engine().switchScene(1);
        c.input(h);
        h.frame(16);
        h.engine().whenSwipedListeners.add([&](ListenerList<>&) { ++swipes; });
        h.frame(10);
        h.frame(10);
        EXPECT_EQ(seen.edges, std::vector<std::string>{});
        EXPECT_EQ(swipes, 0);
        Input::define("fire", {});
    }
}

// A key or touch edge that waits for the step of its own time (polled at a
// frame's start, it happened later than the steps have reached) is not lost
// and does not outlive what ends it: a scene change leaves the key held and
// the finger down as their edges leave them, with no edge or listener in
// the new scene; a focus loss lets go of them.
TEST(InputSceneChangeTest, AnEdgeWaitingForItsStepIsSettledBySceneChangesAndFocusLosses) {
    struct Case {
        const char* name;
        bool touch;          // else the key of a control
        bool down, up;       // the edges, both at their own time late in the next frame
        bool focusLoss;      // else a scene change, asked for before they came
        bool heldAfter;
    } cases[] = {
        {"key down, scene change", false, true, false, false, true},
        {"key down then up, scene change", false, true, true, false, false},
        {"key down, focus loss", false, true, false, true, false},
        {"key down then up, focus loss", false, true, true, true, false},
        {"touch begin, scene change", true, true, false, false, true},
        {"touch begin then end, scene change", true, true, true, false, false},
        {"touch begin, focus loss", true, true, false, true, false},
        {"touch begin then end, focus loss", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        Input::define("fire", {70});
        h.frame(11);
        h.frame(16);
        std::vector<std::string> heard;
        auto listen = [&] {
            auto record = [&heard](const char* what) {
                return [&heard, what](const platform::display::Event*, auto&) { heard.push_back(what); };
            };
            h.engine().whenAnyKeyPressedListeners.add(record("key down"));
            h.engine().whenAnyKeyReleasedListeners.add(record("key up"));
            h.engine().whenMTStartListeners.add(record("touch begin"));
            h.engine().whenMTEndListeners.add(record("touch end"));
            h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) {
                if (Input::pressed("fire") || Input::released("fire")) heard.push_back("control edge");
            });
        };
        auto held = [&] {
            return c.touch ? Input::numTouches == 1 && Input::multiTouchPoints->count("4") == 1 : Input::check("fire");
        };
        const double late = static_cast<double>(h.clock.now) + 15;
        if (!c.focusLoss) h.engine().switchScene(1);
        for (bool down : {true, false}) {
            if (down ? !c.down : !c.up) continue;
            const double at = late + (down ? 0 : 0.5);
            if (c.touch) {
                TouchEvent e(down ? TouchEvent::TOUCH_BEGIN : TouchEvent::TOUCH_END, 4, 10, 10);
                e.time = at;
                h.stage->dispatchEvent(e);
            } else {
                KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, 70);
                e.time = at;
                h.stage->dispatchEvent(e);
            }
        }
        if (c.focusLoss) {
            platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
            h.stage->dispatchEvent(deactivate);
            EXPECT_FALSE(held());
        } else {
            h.frame(16);
            listen();  // the new scene's listeners
        }
        h.frame(16);
        h.frame(16);
        EXPECT_EQ(held(), c.heldAfter);
        if (!c.focusLoss) {
            EXPECT_EQ(heard, std::vector<std::string>{});
        }
        Input::define("fire", {});
        platform::display::Event activate(platform::display::Event::ACTIVATE);  // the focus is the process's
        h.stage->dispatchEvent(activate);
    }
}

// A finger that a focus loss ended stays ended: a move of it afterwards is
// neither a drag nor a new point, its end is not a second end, and the next
// focus loss does not end it again; other devices held across the loss and
// moved let go once too.
TEST_F(InputTest, AFingerEndedByAFocusLossStaysEndedWhenItMoves) {
    h.frame(11);
    std::vector<std::string> log;
    auto record = [&log](const char* what) {
        return [&log, what](const platform::display::Event* e, auto&) {
            log.push_back(std::string(what) + " " + std::to_string(static_cast<const TouchEvent*>(e)->touchPointID));
        };
    };
    h.engine().whenMTDragListeners.add(record("drag"));
    h.engine().whenMTEndListeners.add(record("end"));
    int released = 0;
    h.engine().whenMouseReleasedListeners.add([&](ListenerList<>&) { ++released; });
    auto touch = [&](const std::string& type, int id, double x) {
        TouchEvent e(type, id, x, 50);
        h.stage->dispatchEvent(e);
    };
    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    platform::display::Event activate(platform::display::Event::ACTIVATE);
    struct Case {
        const char* name;
        bool regainFocusFirst;
    } cases[] = {{"moved while away", false}, {"moved after the focus came back", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        touch(TouchEvent::TOUCH_BEGIN, 3, 10);
        MouseEvent down(MouseEvent::MOUSE_DOWN, 10, 10);
        h.stage->dispatchEvent(down);
        h.frame(10);
        h.stage->dispatchEvent(deactivate);
        if (c.regainFocusFirst) h.stage->dispatchEvent(activate);
        touch(TouchEvent::TOUCH_MOVE, 3, 40);
        MouseEvent move(MouseEvent::MOUSE_MOVE, 40, 10);
        h.stage->dispatchEvent(move);
        h.frame(10);
        EXPECT_EQ(Input::numTouches, 0);
        EXPECT_TRUE(Input::multiTouchPoints->empty());
        touch(TouchEvent::TOUCH_END, 3, 40);
        MouseEvent up(MouseEvent::MOUSE_UP, 40, 10);
        h.stage->dispatchEvent(up);
        h.frame(10);
        EXPECT_TRUE(Input::multiTouchPoints->empty());
        EXPECT_EQ(Input::numTouches, 0);
        if (!c.regainFocusFirst) h.stage->dispatchEvent(activate);
        h.stage->dispatchEvent(deactivate);  // nothing is held any more
        h.stage->dispatchEvent(activate);
        EXPECT_EQ(log, std::vector<std::string>{"end 3"});
        EXPECT_EQ(released, 0);
        EXPECT_FALSE(Input::mouseDown);
    }
}

TEST_F(InputTest, RepeatsReachOnlyAnyKeyListenersAndBadCodesDrop) {
    Input::define("fire", {70});
    Input::define("far", {7000});
    Edges& fire = watch("fire");
    std::vector<int> anyDown, anyUp;
    h.engine().whenAnyKeyPressedListeners.add([&](const platform::display::Event* e, auto&) {
        anyDown.push_back(static_cast<const KeyboardEvent*>(e)->keyCode);
    });
    h.engine().whenAnyKeyReleasedListeners.add([&](const platform::display::Event* e, auto&) {
        anyUp.push_back(static_cast<const KeyboardEvent*>(e)->keyCode);
    });
    h.frame(11);
    key(70, true);
    key(70, true);
    key(70, true);
    h.frame(10);
    key(70, false);
    key(70, false);  // not held any more: the listeners still hear it
    h.frame(10);
    EXPECT_EQ(fire, (Edges{{true, false}, {false, true}}));
    EXPECT_EQ(anyDown, (std::vector<int>{70, 70, 70}));
    EXPECT_EQ(anyUp, (std::vector<int>{70, 70}));

    anyDown.clear();
    for (int code : {7001, -1, 100000}) {
        key(code, true);
        key(code, false);
    }
    EXPECT_TRUE(anyDown.empty());
    key(7000, true);
    EXPECT_TRUE(Input::check("far"));
    EXPECT_EQ(anyDown, std::vector<int>{7000});
}

TEST_F(InputTest, KeyNamesBothWays) {
    EXPECT_EQ(Key::keyboardNameMap().size(), 101u);
    const std::pair<const char*, int> names[] = {
        {"NUMBER_0", 48}, {"NUMBER_9", 57}, {"A", 65},          {"Z", 90},          {"NUMPAD_0", 96},
        {"NUMPAD_9", 105}, {"NUMPAD_ENTER", 108}, {"F1", 112}, {"F15", 126},       {"ENTER", 13},
        {"COMMAND", 15},  {"ESCAPE", 27},   {"LEFT", 37},       {"DOWN", 40},       {"NUMLOCK", 144},
        {"SEMICOLON", 186}, {"BACKQUOTE", 192}, {"LEFTBRACKET", 219}, {"QUOTE", 222}, {"Numpad_Enter", 0},
        {"up", 0},        {"", 0},
    };
    for (const auto& [name, code] : names) EXPECT_EQ(Key::keyFromName(name), code) << name;
    const std::pair<int, const char*> shown[] = {
        {113, "F2"}, {126, "F15"}, {97, "NUMPAD 1"}, {106, "NUMPAD MULTIPLY"}, {111, "NUMPAD DIVIDE"},
        {90, "Z"},   {48, "0"},    {16, "SHIFT"},    {20, "CAPS LOCK"},         {33, "PAGE UP"},
        {188, "#188"}, {-1, "#-1"},
    };
    for (const auto& [code, name] : shown) EXPECT_EQ(Key::nameOfKey(code), name) << code;
}

TEST_F(InputTest, MappingsMoveKeysBetweenControlsAndReleaseWhatTheyTake) {
    Input::define("action1", {90});
    Input::define("up", {38});
    Input::define("down", {40});
    h.frame(11);

    // Z held while "action1" moves from Z to X: released, until X goes down.
    key(90, true);
    EXPECT_TRUE(Input::check("action1"));
    Input::define("action1", {88});
    EXPECT_FALSE(Input::check("action1"));
    EXPECT_TRUE(Input::released("action1"));
    EXPECT_EQ(Input::getButtonPressure("action1"), 0);
    key(88, true);
    EXPECT_TRUE(Input::check("action1"));

    // Key 38 held moves from "up" to "down".
    key(38, true);
    Input::mapKey(38, "down");
    EXPECT_FALSE(Input::check("up"));
    EXPECT_TRUE(Input::check("down"));
    EXPECT_TRUE(Input::getKeys("up")->empty());
    EXPECT_EQ(*Input::getKeys("down"), (std::vector<int>{40, 38}));
    Input::unmapKey(38);
    EXPECT_FALSE(Input::check("down"));
    EXPECT_EQ(Input::_keyControlMap.count(38), 0u);

    // Two keys on one control: releasing either releases it; the other's
    // repeats do not press it again.
    Input::define("both", {65, 66});
    key(65, true);
    key(66, true);
    key(65, false);
    EXPECT_FALSE(Input::check("both"));
    key(66, true);
    EXPECT_FALSE(Input::check("both"));

    // Presses from code: on a held control only the pressure; a release of a
    // control that is up does nothing.
    h.frame(10);
    Input::simulateKeyPress("action1");
    EXPECT_FALSE(Input::pressed("action1"));
    Input::simulateKeyRelease("down");
    EXPECT_FALSE(Input::released("down"));

    // Undefined controls answer no and refuse changes, with a trace.
    h.trace.clear();
    EXPECT_FALSE(Input::check("nothing") || Input::pressed("nothing") || Input::released("nothing"));
    EXPECT_EQ(Input::getKeys("nothing"), nullptr);
    Input::simulateKeyPress("nothing");
    Input::mapKey(50, "nothing");
    Input::unmapControl("nothing");
    EXPECT_EQ(h.trace.lines.size(), 3u);
    EXPECT_EQ(Input::_keyControlMap.count(50), 0u);
    EXPECT_EQ(Input::_controlMap.count("nothing"), 0u);
}

TEST_F(InputTest, ControlsPressedFromCodeRunTheirListenersAtOnceOnlyAfterThePoll) {
    Input::define("action1", {90});
    std::string log;
    h.engine().whenKeyPressedListeners.at("action1").add([&](bool p, bool r, ListenerList<bool, bool>&) {
        log += std::string("keys(") + (p ? "1" : "0") + (r ? "1" : "0") + ") ";
    });
    h.engine().hasKeyPressedListeners = true;
    bool fromUpdate = true;
    h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) {
        if (!fromUpdate) return;
        fromUpdate = false;
        log += "update ";
        Input::simulateKeyPress("action1");
        log += std::string("pressed=") + (Input::pressed("action1") ? "1 " : "0 ");
    });
    h.frame(11);
    EXPECT_EQ(log, "update keys(10) pressed=1 ");
    EXPECT_FALSE(Input::pressed("action1"));
    EXPECT_TRUE(Input::check("action1"));

    // From a timed task, before the poll: the poll of the same step reports it.
    log.clear();
    h.engine().tasks.runLater(5, [&](TimedTask&) {
        log += "task ";
        Input::simulateKeyRelease("action1");
    });
    h.frame(10);
    EXPECT_EQ(log, "task keys(01) ");
}

TEST_F(InputTest, AReloadChangingKeysTwiceLeavesNoKeyOnADroppedControl) {
    Config::loadFromString(R"({"keys": {"up": ["UP"], "jump": ["SPACE"], "bad": ["NOPE", "B"]}})", false);
    Input::loadInputConfig();
    EXPECT_TRUE(h.trace.contains("Unknown key name \"NOPE\" for the control \"bad\": not mapped"));
    EXPECT_EQ(*Input::getKeys("bad"), std::vector<int>{66});
    h.frame(11);
    auto reaches = [&](int code, const std::string& control) {
        key(code, true);
        bool held = Input::check(control);
        key(code, false);
        return held;
    };
    EXPECT_TRUE(reaches(38, "up"));
    EXPECT_TRUE(reaches(32, "jump"));

    Config::loadFromString(R"({"keys": {"up": ["W"], "fire": ["SPACE"]}})");
    EXPECT_TRUE(reaches(87, "up"));
    EXPECT_FALSE(reaches(38, "up"));
    EXPECT_TRUE(reaches(32, "fire"));
    EXPECT_EQ(Input::getKeys("jump"), nullptr);
    EXPECT_EQ(Input::getKeys("bad"), nullptr);
    EXPECT_EQ(Input::_keyControlMap.count(38), 0u);
    EXPECT_EQ(Input::_keyControlMap.count(66), 0u);

    // The internal controls the engine defined are kept.
    Config::loadFromString(R"({"keys": {"up": ["UP"]}})");
    EXPECT_TRUE(reaches(38, "up"));
    EXPECT_FALSE(reaches(87, "up"));
    EXPECT_EQ(Input::getKeys("fire"), nullptr);
    EXPECT_EQ(Input::_keyControlMap.count(32), 0u);
    EXPECT_EQ(Input::_keyControlMap.count(87), 0u);
    EXPECT_TRUE(reaches(16, Engine::INTERNAL_SHIFT));
    h.frame(10);
}

TEST_F(InputTest, ThePointerInRootViewPixelsAndTheScriptsGamePixels) {
    Engine::screenScaleX = Engine::screenScaleY = 2;
    Engine::screenOffsetX = 80;
    Engine::screenOffsetY = 0;
    Engine::SCALE = 2;
    h.stage->setMousePosition(480, 300);
    Input::update();
    EXPECT_DOUBLE_EQ(Input::mouseX, 200);
    EXPECT_DOUBLE_EQ(Input::mouseY, 150);
    EXPECT_DOUBLE_EQ(Script::getMouseX(), 100);
    EXPECT_DOUBLE_EQ(Script::getMouseY(), 75);
    Engine::cameraX = 200;
    EXPECT_DOUBLE_EQ(Script::getMouseWorldX(), 200);

    // A root view of scale 0 keeps the last position.
    Engine::screenScaleX = Engine::screenScaleY = 0;
    h.stage->setMousePosition(10, 10);
    Input::update();
    EXPECT_DOUBLE_EQ(Input::mouseX, 200);
    EXPECT_DOUBLE_EQ(Input::mouseY, 150);
}

TEST_F(InputTest, TheScriptsKeyAndMouseQueries) {
    Input::define("jump", {32});
    h.frame(11);
    key(15, true);  // the system key: "iCOMMAND"
    EXPECT_TRUE(Script::isCtrlDown());
    key(15, false);
    key(17, true);
    EXPECT_TRUE(Script::isCtrlDown());
    EXPECT_FALSE(Script::isShiftDown());
    key(16, true);
    EXPECT_TRUE(Script::isShiftDown());
    Script::simulateKeyPress(Value("jump"));
    EXPECT_TRUE(Script::isKeyDown(Value("jump")) && Script::isKeyPressed(Value("jump")));
    Script::simulateKeyRelease(Value("jump"));
    EXPECT_TRUE(Script::isKeyReleased(Value("jump")));
    EXPECT_FALSE(Script::isKeyDown(Value(3)));
    mouse(MouseEvent::MOUSE_DOWN);
    EXPECT_TRUE(Script::isMouseDown() && Script::isMousePressed() && !Script::isMouseReleased());

    // Pressed and released positions are whole game pixels, taken by the step.
    Engine::SCALE = 2;
    Input::mouseX = 21.4;  // 10.7 game pixels
    Input::mouseY = 9;
    h.frame(10);
    EXPECT_DOUBLE_EQ(Script::getMousePressedX(), 10);
    EXPECT_DOUBLE_EQ(Script::getMousePressedY(), 4);
}

TEST_F(InputTest, TouchSwipesAndTheWheel) {
    h.frame(11);
    std::vector<std::string> log;
    auto record = [&log](const char* what) {
        return [&log, what](const platform::display::Event* e, auto&) {
            log.push_back(std::string(what) + " " + std::to_string(static_cast<const TouchEvent*>(e)->touchPointID) +
                          " " + std::to_string(Input::numTouches));
        };
    };
    h.engine().whenMTStartListeners.add(record("start"));
    h.engine().whenMTDragListeners.add(record("drag"));
    h.engine().whenMTEndListeners.add(record("end"));
    auto touch = [&](const std::string& type, int id, double x) {
        TouchEvent e(type, id, x, 0);
        h.stage->dispatchEvent(e);
    };
    touch(TouchEvent::TOUCH_BEGIN, 3, 10);
    touch(TouchEvent::TOUCH_BEGIN, 4, 20);
    touch(TouchEvent::TOUCH_MOVE, 3, 15);
    ASSERT_TRUE(Input::multiTouchPoints);
    EXPECT_EQ(Input::multiTouchPoints->size(), 2u);
    EXPECT_DOUBLE_EQ(Input::multiTouchPoints->at("3").stageX, 15);
    touch(TouchEvent::TOUCH_END, 3, 15);
    touch(TouchEvent::TOUCH_END, 9, 0);  // never began: still counted
    EXPECT_EQ(log, (std::vector<std::string>{"start 3 0", "start 4 1", "drag 3 2", "end 3 2", "end 9 1"}));
    EXPECT_EQ(Input::numTouches, 0);
    EXPECT_EQ(Input::multiTouchPoints->count("3"), 0u);

    int swipes = 0;
    h.engine().whenSwipedListeners.add([&](ListenerList<>&) { ++swipes; });
    struct Swipe {
        double dx, dy;
        bool* flag;
    } table[] = {{3, -3, &Input::swipedUp},  {0, 0, &Input::swipedUp},      {-5, 2, &Input::swipedLeft},
                 {5, 2, &Input::swipedRight}, {1, 4, &Input::swipedDown}};
    for (const Swipe& s : table) {
        Input::onSwipe(s.dx, s.dy);
        h.frame(10);
        EXPECT_TRUE(*s.flag) << s.dx << "," << s.dy;
        EXPECT_EQ(Input::swipedLeft + Input::swipedRight + Input::swipedUp + Input::swipedDown, 1);
        h.frame(10);
        EXPECT_FALSE(*s.flag);
    }
    EXPECT_EQ(swipes, 5);

    // A drag on the stage is a swipe (the recogniser follows the pointer).
    MouseEvent down(MouseEvent::MOUSE_DOWN, 100, 100), up(MouseEvent::MOUSE_UP, 300, 120);
    h.stage->dispatchEvent(down);
    h.clock.advance(100);
    h.stage->dispatchEvent(up);
    EXPECT_EQ(Input::_swipeDirection, 1);

    MouseEvent wheel(MouseEvent::MOUSE_WHEEL, 0, 0, 3), wheel2(MouseEvent::MOUSE_WHEEL, 0, 0, -1);
    h.stage->dispatchEvent(wheel);
    h.stage->dispatchEvent(wheel2);
    EXPECT_EQ(Input::mouseWheelDelta, -1);  // the last of the step wins
    h.frame(10);
    EXPECT_EQ(Input::mouseWheelDelta, 0);
    EXPECT_TRUE(Input::mouseWheel);
}

// A pressure handed to a control (from code, or by a controller input
// mapped to it or to nothing) or a swipe's extent that is no number is
// refused with a trace and changes nothing: the control is not pressed and
// keeps its pressure, neither its listeners nor the any-gamepad listeners
// run, no swipe waits. A number is taken as given.
TEST_F(InputTest, APressureOrASwipeThatIsNoNumberIsRefusedAndTold) {
    h.frame(11);
    Input::define("action1", {90});
    Input::mapJoystickButton("3", "action1");
    Edges& edges = watch("action1");
    h.engine().keyPollOccurred = true;  // the listeners would run at once
    std::vector<std::string> pads;
    h.engine().whenAnyGamepadPressedListeners.add(
        [&pads](const std::string& id, ListenerList<std::string>&) { pads.push_back(id); });
    Control* action = Input::_controlMap.at("action1").get();
    const struct {
        const char* entry;
        std::function<void(double)> call;
    } entries[] = {
        {"controlPressed", [action](double v) { Input::controlPressed(action, v); }},
        {"joyPress of a mapped input", [](double v) { Input::joyPress("3", v); }},
        {"joyPress of an unmapped input", [](double v) { Input::joyPress("7", v); }},
        {"onSwipe across", [](double v) { Input::onSwipe(v, 1); }},
        {"onSwipe down", [](double v) { Input::onSwipe(1, v); }},
    };
    constexpr double INF = std::numeric_limits<double>::infinity();
    testing::TraceRecorder trace;
    for (const auto& e : entries) {
        for (double v : {std::numeric_limits<double>::quiet_NaN(), INF, -INF}) {
            trace.clear();
            e.call(v);
            const std::string row = std::string(e.entry) + " " + std::to_string(v);
            EXPECT_FALSE(action->down || action->pressed) << row;
            EXPECT_EQ(action->pressure, 0) << row;
            EXPECT_TRUE(Input::_controlsToReset.empty()) << row;
            EXPECT_TRUE(edges.empty()) << row;
            EXPECT_TRUE(pads.empty()) << row;
            EXPECT_EQ(Input::_swipeDirection, -1) << row;
            ASSERT_EQ(trace.lines.size(), 1u) << row;
            EXPECT_NE(trace.lines[0].text.find("refused"), std::string::npos) << trace.lines[0].text;
        }
    }
    trace.clear();
    Input::joyPress("3", 0.75);
    EXPECT_TRUE(Input::check("action1"));
    EXPECT_EQ(Input::getButtonPressure("action1"), 0.75);
    EXPECT_EQ(pads, std::vector<std::string>{"3"});
    EXPECT_EQ(edges, (Edges{{true, false}}));
    Input::controlPressed(action, 1e300);  // held: the pressure alone follows
    EXPECT_EQ(Input::getButtonPressure("action1"), 1e300);
    Input::onSwipe(-5, 2);
    EXPECT_EQ(Input::_swipeDirection, 0);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(InputTest, EnableSubscribesOncePerResetCycle) {
    const std::size_t before = h.stage->listenerCount(KeyboardEvent::KEY_DOWN);
    Input::enable();
    EXPECT_EQ(h.stage->listenerCount(KeyboardEvent::KEY_DOWN), before);
    Input::resetStatics();
    EXPECT_EQ(h.stage->listenerCount(KeyboardEvent::KEY_DOWN), before - 1);
    Input::enable();
    EXPECT_EQ(h.stage->listenerCount(KeyboardEvent::KEY_DOWN), before);
    EXPECT_EQ(h.stage->listenerCount(MouseEvent::RIGHT_MOUSE_UP), 1u);
}

TEST_F(InputTest, EscapeLeavesFullScreen) {
    Engine& e = h.engine();
    e.isFullScreen = true;
    e.onKeyDown(KeyboardEvent(KeyboardEvent::KEY_DOWN, 13));
    EXPECT_TRUE(e.isFullScreen);
    e.onKeyDown(KeyboardEvent(KeyboardEvent::KEY_DOWN, 27));
    EXPECT_FALSE(e.isFullScreen);
}

}  // namespace
}  // namespace velmora
