// Keys and mouse buttons sent by the X server to the game's real SDL window
// (under Xvfb) reach a named control and the engine's mouse listeners.
// GoogleTest first: X11 defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "behavior/SceneScript.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "platform/Timer.h"
#include "support/GameRun.h"
#include "support/XWindowSearch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmora;

class InputWindowTest : public ::testing::Test {
protected:
    void SetUp() override { start(0); }
    // The game started with its clock at clockStart, its window raised and
    // given the focus.
    void start(std::int64_t clockStart) {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        game.emplace(TOVAKI_RUN_DIR, "sdl", 16, false, clockStart);
        ASSERT_TRUE(Engine::engine) << "the game did not start";
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr);
        auto w = velmora::testing::findWindow(dpy, "TovakiPlenthorn");
        ASSERT_TRUE(w) << "no game window on the X server";
        window = *w;
        // No window manager gives focus here: the test does, as a click would.
        XMapRaised(dpy, window);
        XSync(dpy, False);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
        XWarpPointer(dpy, 0, window, 0, 0, 0, 0, 120, 90);
        XSync(dpy, False);
    }
    void TearDown() override {
        if (clockWindow) XDestroyWindow(dpy, clockWindow);
        clockWindow = 0;
        if (dpy) XCloseDisplay(dpy);
        dpy = nullptr;
        game.reset();
    }

    // The X server's own time now, as it stamps the events it makes: the time
    // of a property change on a window of the test's own.
    Time serverTime() {
        if (!clockWindow) {
            clockWindow = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
            XSelectInput(dpy, clockWindow, PropertyChangeMask);
        }
        const Atom stamp = XInternAtom(dpy, "VELMORA_TEST_STAMP", False);
        XChangeProperty(dpy, clockWindow, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
        XEvent ev{};
        XWindowEvent(dpy, clockWindow, PropertyChangeMask, &ev);
        return ev.xproperty.time;
    }

    // Events stamped with `time` (CurrentTime: no stamp, as a synthetic
    // event often has).
    void key(KeySym sym, bool down, Time time = CurrentTime) {
        XEvent ev{};
        ev.xkey.type = down ? KeyPress : KeyRelease;
        ev.xkey.display = dpy;
        ev.xkey.window = window;
        ev.xkey.root = DefaultRootWindow(dpy);
        ev.xkey.subwindow = 0;
        ev.xkey.time = time;
        ev.xkey.x = ev.xkey.y = 10;
        ev.xkey.same_screen = True;
        ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
        XSendEvent(dpy, window, True, down ? KeyPressMask : KeyReleaseMask, &ev);
        XFlush(dpy);
    }
    void button(unsigned int b, bool down, Time time = CurrentTime) {
        XEvent ev{};
        ev.xbutton.type = down ? ButtonPress : ButtonRelease;
        ev.xbutton.display = dpy;
        ev.xbutton.window = window;
        ev.xbutton.root = DefaultRootWindow(dpy);
        ev.xbutton.time = time;
        ev.xbutton.x = 120;
        ev.xbutton.y = 90;
        ev.xbutton.button = b;
        ev.xbutton.same_screen = True;
        XSendEvent(dpy, window, True, down ? ButtonPressMask : ButtonReleaseMask, &ev);
        XFlush(dpy);
    }
    // Runs frames until `done` holds (the X server delivers asynchronously).
    bool frames(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            game->frame(16);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::optional<velmora::testing::GameRun> game;
    Display* dpy = nullptr;
    ::Window window = 0;
    ::Window clockWindow = 0;
};

TEST_F(InputWindowTest, KeysAndButtonsReachAControlAndTheMouseListeners) {
    SceneScript script;
    std::vector<std::string> enter;
    script.addKeyStateListener("enter", [&](bool pressed, bool released, ListenerList<bool, bool>&) {
        enter.push_back(std::string(pressed ? "pressed" : "") + (released ? "released" : ""));
    });
    int mousePressed = 0, mouseReleased = 0;
    script.addMousePressedListener([&](ListenerList<>&) { ++mousePressed; });
    script.addMouseReleasedListener([&](ListenerList<>&) { ++mouseReleased; });

    key(XK_Return, true);
    EXPECT_TRUE(frames([] { return Input::check("enter"); })) << "Enter did not press the control \"enter\"";
    key(XK_Return, false);
    EXPECT_TRUE(frames([] { return !Input::check("enter"); }));
    EXPECT_EQ(enter, (std::vector<std::string>{"pressed", "released"}));

    button(Button1, true);
    EXPECT_TRUE(frames([&] { return mousePressed == 1; })) << "the left button did not reach the engine";
    EXPECT_TRUE(Input::mouseDown);
    button(Button1, false);
    EXPECT_TRUE(frames([&] { return mouseReleased == 1; }));
    EXPECT_EQ(mousePressed, 1);

    button(Button3, true);
    EXPECT_TRUE(frames([] { return Input::rightMouseDown; })) << "the right button did not reach the input";
    button(Button3, false);
    EXPECT_TRUE(frames([] { return !Input::rightMouseDown; }));
}

// Buttons and keys stamped by the X server's own clock are heard, at their
// own times, however long the game has run: its clock past the 32-bit range
// of milliseconds (24.8 and 49.7 days) and crossing it while it plays. Each
// press is heard in turn, so none waits for a time its clock cannot reach.
TEST_F(InputWindowTest, StampedPressesAreHeardAfterWeeksOfRunning) {
    constexpr std::int64_t day = 24LL * 3600 * 1000;
    const struct {
        const char* name;
        std::int64_t clockStart;
    } cases[] = {
        {"a fresh start", 0},
        {"2 s before 2^31 ms", (std::int64_t(1) << 31) - 2000},
        {"past 2^31 ms", (std::int64_t(1) << 31) + 1000},
        {"2 s before 2^32 ms", (std::int64_t(1) << 32) - 2000},
        {"past 2^32 ms", (std::int64_t(1) << 32) + 1000},
        {"a year", 365 * day},
    };
    for (const auto& c : cases) {
        TearDown();
        start(c.clockStart);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        SceneScript script;
        int mousePressed = 0, mouseReleased = 0;
        script.addMousePressedListener([&](ListenerList<>&) { ++mousePressed; });
        script.addMouseReleasedListener([&](ListenerList<>&) { ++mouseReleased; });
        // Three clicks and three presses of Enter, a second of play apart,
        // across the clock's 2^31 and 2^32 ms for the rows that start before.
        for (int press = 1; press <= 3; ++press) {
            const std::int64_t sent = platform::Timer::getTimer();
            button(Button1, true, serverTime());
            EXPECT_TRUE(frames([&] { return mousePressed == press; }))
                << c.name << ": stamped press " << press << " of the left button not heard";
            // The press's time is the clock's when it was made, not a time
            // before the game started or after it is heard. (The stamp's age
            // in real time, up to the 5 s an age is believed, is taken off a
            // clock that here moves by hand: a slow delivery may put the
            // press that much before it was sent.)
            EXPECT_GE(Input::mousePressTime, static_cast<double>(sent) - 5000) << c.name << ", press " << press;
            EXPECT_LE(Input::mousePressTime, static_cast<double>(platform::Timer::getTimer())) << c.name;
            button(Button1, false, serverTime());
            EXPECT_TRUE(frames([&] { return mouseReleased == press; })) << c.name << ": release " << press;

            key(XK_Return, true, serverTime());
            EXPECT_TRUE(frames([] { return Input::check("enter"); })) << c.name << ": stamped Enter " << press;
            key(XK_Return, false, serverTime());
            EXPECT_TRUE(frames([] { return !Input::check("enter"); })) << c.name << ": Enter let go " << press;
            for (int i = 0; i < 60; ++i) game->frame(16);
        }
    }
}

// The player holds the left button and the focus goes to another window
// (alt-tab): the button is let go, and nothing hears a release, so nothing
// that acts on a release clicks.
TEST_F(InputWindowTest, FocusLostWhileTheButtonIsHeldIsNoClick) {
    SceneScript script;
    int mousePressed = 0, mouseReleased = 0;
    script.addMousePressedListener([&](ListenerList<>&) { ++mousePressed; });
    script.addMouseReleasedListener([&](ListenerList<>&) { ++mouseReleased; });
    button(Button1, true);
    ASSERT_TRUE(frames([&] { return mousePressed == 1; })) << "the left button did not reach the engine";
    ASSERT_TRUE(Input::mouseDown);

    XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(frames([] { return !Engine::inFocus; })) << "the focus loss did not reach the engine";
    EXPECT_TRUE(frames([] { return !Input::mouseDown; }));
    for (int i = 0; i < 5; ++i) game->frame(16);
    EXPECT_EQ(mouseReleased, 0);
}

}  // namespace
