/*
 * Exercises the window and the application loop without a real display, using the headless
 * backend. Tests call the window's notify functions in place of a system event source, then
 * compare what stage listeners and window callbacks recorded, often in a single list so that the
 * order between them counts. The application tests run single frames or the whole loop and look at
 * exit codes, frames shown and the path of exceptions. Start-up overrides are checked on the
 * attributes alone, before a window exists.
 */
#include "platform/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using platform::Application;
using platform::WindowAttributes;
using Json = nlohmann::json;

namespace {

// These are the starting values for the tests below. They differ from the overrides, so a width
// going from 640 to 800 shows a value taken and a height staying at 480 shows one refused.
WindowAttributes gameWindow() {
    WindowAttributes a;
    a.title = "TovakiPlenthorn";
    a.width = 640;
    a.height = 480;
    a.frameRate = 65;
    a.context.antialiasing = 2;
    return a;
}

// The cast is to a reference, so a window with another backend throws std::bad_cast here instead
// of giving the test a wrong object.
platform::HeadlessWindowBackend& headless(platform::Window& w) {
    return dynamic_cast<platform::HeadlessWindowBackend&>(w.backend());
}

TEST(WindowAttributes, StartUpConfigOverridesWindowThenContextByName) {
    platform::TraceOutput saved = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    WindowAttributes a = gameWindow();
    // Context settings such as vsync and antialiasing may stand at the top level beside the
    // window's own, or inside a nested "context" object as stencil does. Both forms are mixed here
    // on purpose, together with a null, an unknown name and a value of the wrong kind.
    a.applyOverrides(Json::parse(R"({"width": 800, "vsync": false, "title": "Other", "antialiasing": 0,
        "x": 10, "y": null, "background": 16711680, "rootPath": "/data/", "nonsense": 1, "height": "tall",
        "context": {"stencil": false}})"));
    platform::setTraceOutput(saved);
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 480);  // wrong kind: refused, kept
    EXPECT_EQ(a.title, "Other");
    EXPECT_EQ(a.x, 10);
    // A null leaves the optional position unset, unlike x, which now holds 10.
    EXPECT_FALSE(a.y);
    EXPECT_FALSE(a.context.vsync);
    EXPECT_EQ(a.context.antialiasing, 0);
    // 16711680 is 255 * 65536, the decimal form of 0xFF0000, as JSON has no hexadecimal numbers.
    EXPECT_EQ(a.context.background, 0xFF0000u);
    EXPECT_FALSE(a.context.stencil);
    EXPECT_TRUE(a.context.depth);
    EXPECT_DOUBLE_EQ(a.frameRate, 65);
}

TEST(Window, HeadlessWindowKeepsItsStateAndNotifiesTheStage) {
    Application app("headless");
    auto& w = app.createWindow(gameWindow());
    auto& backend = headless(w);
    // Fullscreen takes its size from these two fields, so they are set before the switch and
    // differ from the window's size.
    backend.displayWidth = 1280;
    backend.displayHeight = 1024;
    std::vector<std::string> seen;
    // Stage events and window callbacks go into the same list, which fixes their order: on a
    // resize the stage hears of it before onResize is called.
    for (const auto& type : {"activate", "deactivate", "resize"})
        w.stage().addEventListener(type, [&seen](platform::display::Event& e) { seen.push_back("stage " + e.type()); });
    w.onResize.add([&](int width, int height) { seen.push_back("resize " + std::to_string(width) + "x" + std::to_string(height)); });
    w.onFullscreen.add([&](bool on) { seen.push_back(on ? "fullscreen on" : "fullscreen off"); });
    w.onRestore.add([&] { seen.push_back("restore"); });
    w.onMaximize.add([&] { seen.push_back("maximize"); });

    EXPECT_EQ(w.width(), 640);
    EXPECT_EQ(w.stage().stageWidth(), 640);
    EXPECT_EQ(w.title(), "TovakiPlenthorn");
    EXPECT_EQ(app.displayRoot()->parent(), &w.stage());

    w.resize(800, 600);
    // Entering fullscreen announces the mode first and the new size after it. Leaving goes back to
    // 800x600, the last windowed size, not to the 640x480 the window was created with.
    w.setFullscreen(true);
    EXPECT_EQ(w.stage().displayState(), "fullScreenInteractive");
    EXPECT_EQ(w.stage().fullScreenWidth(), 1280);
    EXPECT_EQ(w.width(), 1280);
    w.setFullscreen(false);
    w.notifyMaximize();
    EXPECT_TRUE(w.maximized());
    w.notifyRestore();
    w.notifyDeactivate();
    w.notifyActivate();
    // One bad dimension refuses the whole call: the valid height of 10 isn't applied either, and
    // no event is added to the list.
    w.resize(0, 10);  // refused
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "stage resize", "resize 800x600", "fullscreen on", "stage resize", "resize 1280x1024",
                        "fullscreen off", "stage resize", "resize 800x600", "maximize", "restore",
                        "stage deactivate", "stage activate"}));
    EXPECT_EQ(w.stage().displayState(), "normal");
}

TEST(Window, InputReachesTheStageAndFocusLossReleasesWhatIsHeld) {
    Application app("headless");
    auto& w = app.createWindow(gameWindow());
    std::vector<std::string> seen;
    using namespace platform::display;
    for (const auto& type : {"keyDown", "keyUp"})
        w.stage().addEventListener(type, [&seen](Event& e) {
            // The downcast relies on these two types being dispatched as keyboard events; the
            // mouse and touch listeners below make the same assumption for theirs.
            auto& k = static_cast<KeyboardEvent&>(e);
            seen.push_back(e.type() + " " + std::to_string(k.keyCode) + (k.repeat ? " repeat" : ""));
        });
    for (const auto& type : {"mouseDown", "mouseUp", "rightMouseDown", "rightMouseUp", "middleMouseDown",
                             "middleMouseUp", "mouseWheel", "mouseMove"})
        w.stage().addEventListener(type, [&seen](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            // The wheel delta is added only when it isn't zero, so button and move entries consist
            // of the type and position alone.
            seen.push_back(e.type() + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                           std::to_string(static_cast<int>(m.stageY)) + (m.delta ? " " + std::to_string(m.delta) : ""));
        });
    w.stage().addEventListener("deactivate", [&seen](Event&) { seen.push_back("deactivate"); });
    for (const auto& type : {"touchBegin", "touchMove", "touchEnd"})
        w.stage().addEventListener(type, [&seen](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            seen.push_back(e.type() + " " + std::to_string(t.touchPointID) + " " +
                           std::to_string(static_cast<int>(t.stageX)));
        });

    // This position is remembered by the window: the button and wheel calls below pass no
    // coordinates, yet their events report 10,20.
    w.notifyMouseMove(10, 20);
    w.notifyKey(65, true);
    // The third argument marks a repeat, which is passed on even though the key is already down,
    // unlike a second press of a mouse button.
    w.notifyKey(65, true, true);
    w.notifyKey(66, false);  // never went down here: not passed on
    w.notifyMouseButton(true, platform::MouseButton::Right);
    w.notifyMouseButton(true, platform::MouseButton::Right);  // already down
    w.notifyMouseButton(true, platform::MouseButton::Middle);
    w.notifyMouseButton(false, platform::MouseButton::Middle);
    w.notifyMouseWheel(-2);
    // Touches carry their own id and position and leave the mouse alone: after a touch at 30,40
    // the right button is still released at 10,20.
    w.notifyTouch(platform::TouchPhase::Begin, 7, 30, 40);
    w.notifyTouch(platform::TouchPhase::End, 7, 31, 40);
    EXPECT_TRUE(w.keyDown(65));
    EXPECT_TRUE(w.buttonDown(platform::MouseButton::Right));
    // Focus goes to another window: told first, so that its listeners know
    // the releases that follow for a let-go, not a click.
    w.notifyDeactivate();
    // The second notice reaches the stage again but brings no releases, because the first one
    // already cleared the held key and button.
    w.notifyDeactivate();
    EXPECT_FALSE(w.keyDown(65));
    EXPECT_FALSE(w.buttonDown(platform::MouseButton::Right));
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseMove 10,20", "keyDown 65", "keyDown 65 repeat", "rightMouseDown 10,20",
                                              "middleMouseDown 10,20", "middleMouseUp 10,20", "mouseWheel 10,20 -2",
                                              "touchBegin 7 30", "touchEnd 7 31", "deactivate", "keyUp 65",
                                              "rightMouseUp 10,20", "deactivate"}));

    EXPECT_TRUE(w.cursorVisible());
    w.setCursorVisible(false);
    EXPECT_FALSE(w.cursorVisible());
}

TEST(Application, LoopDispatchesFramesAndEndsWithTheExitCode) {
    Application app("headless");
    auto& w = app.createWindow(gameWindow());
    int frames = 0;
    int framesAtFrameNotice = 0;
    app.onFrame.add([&] { ++framesAtFrameNotice; });
    w.stage().addEventListener("enterFrame", [&](platform::display::Event&) {
        // Asking to exit in the third frame doesn't cut that frame off from the onFrame listeners,
        // which also count three, but it does keep the frame from being shown.
        if (++frames == 3) app.exit(7);
    });
    std::vector<int> exits;
    app.onExit.add([&](int code) { exits.push_back(code); });
    EXPECT_EQ(app.exec(), 7);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(framesAtFrameNotice, 3);
    // The exit callback runs once, with the same code that exec() returns.
    EXPECT_EQ(exits, std::vector<int>{7});
    // The stage as the loop began, then two frames: the frame that asked to exit is not shown.
    EXPECT_EQ(headless(w).framesShown, 3);
    EXPECT_EQ(app.framesShown(), 3);
}

// A process-wide object, made at start-up as the engine's are, that says so
// when the process tears it down.
struct SaysWhenTornDown {
    // The object is also destroyed when the test program itself ends. The flag is set only inside
    // the death test's child process, so the parent's normal end prints nothing.
    bool armed = false;
    ~SaysWhenTornDown() {
        if (armed) std::fputs("torn down under the frame\n", stderr);
    }
} gSaysWhenTornDown;

// Xlib ends the process with exit() from inside a frame when the display goes
// away; tearing the engine's static objects down under that frame crashed.
// The process ends at once with the code it was given instead.
TEST(Application, ExitFromInsideAFrameEndsAtOnceWithItsCode) {
    // In this style the child starts the test program afresh and runs up to the statement, instead
    // of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The matcher reads the child's standard error: exit code 3 alone isn't enough, the message
    // from the static object's destructor has to be absent too.
    EXPECT_EXIT(
        {
            gSaysWhenTornDown.armed = true;
            Application app("headless");
            auto& w = app.createWindow(gameWindow());
            w.stage().addEventListener("enterFrame", [&](platform::display::Event&) { std::exit(3); });
            app.exec();
        },
        testing::ExitedWithCode(3), testing::Not(testing::HasSubstr("torn down")));
}

TEST(Application, ClosingTheWindowEndsTheLoopWithZeroAndFramesUseThePresenter) {
    Application app("headless");
    auto& w = app.createWindow(gameWindow());
    w.stage().setColor(0x336699);
    app.runFrame();
    // With no presenter set, a frame clears the window to the stage's colour.
    EXPECT_EQ(headless(w).lastClear, 0x336699u);
    std::vector<std::pair<int, int>> drawn;
    w.setPresenter([&](int width, int height) { drawn.emplace_back(width, height); });
    app.runFrame();
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{640, 480}}));
    // Closing gives no exit code of its own, so the loop ends with 0.
    w.stage().addEventListener("enterFrame", [&](platform::display::Event&) { w.notifyClose(); });
    EXPECT_EQ(app.exec(), 0);
}

TEST(Application, ErrorsInAFrameGoToTheHandlerOrOnToTheCaller) {
    Application app("headless");
    auto& w = app.createWindow(gameWindow());
    w.stage().addEventListener("enterFrame", [](platform::display::Event&) { throw std::runtime_error("broken listener"); });
    // Without a handler the exception passes through runFrame() to its caller, and the application
    // can still run another frame afterwards.
    EXPECT_THROW(app.runFrame(), std::runtime_error);
    std::vector<std::string> handled;
    // The handler gets an exception_ptr, so it has to rethrow the error to reach its message. Once
    // it returns, the frame counts as run and runFrame() gives true.
    app.setUncaughtErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            handled.emplace_back(ex.what());
        }
    });
    EXPECT_TRUE(app.runFrame());
    EXPECT_EQ(handled, std::vector<std::string>{"broken listener"});
}

TEST(Application, UnknownBackendsAndASecondWindowAreRefused) {
    EXPECT_THROW(Application("nosuch"), std::runtime_error);
    platform::TraceOutput saved = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    Application app("headless");
    auto& first = app.createWindow(gameWindow());
    // A second request isn't an error for the caller: it gets a reference to the window that
    // already exists.
    EXPECT_EQ(&app.createWindow(gameWindow()), &first);
    platform::setTraceOutput(saved);
    // The construction that threw above has left no trace in current().
    EXPECT_EQ(Application::current(), &app);
}

}  // namespace
