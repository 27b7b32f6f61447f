// Starts the game executable, finds its window on the X server, checks its
// title and size, closes it as a window manager would, and checks the exit
// code the platform gives for a closed window.
// GoogleTest first: X11 defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<Window> findWindow(Display* dpy, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        bool match = title == name;
        XFree(name);
        XWindowAttributes attrs;
        if (match && XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) found = findWindow(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

// Waits for the child; nullopt when it is still running after `seconds`.
std::optional<int> waitExit(pid_t pid, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

TEST(GameWindow, OpensTheTitledGameWindowAndClosesWithThePlatformsCode) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    // A library with no assets: start-up completes its loading at once.
    dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[]})");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(90);
        execl(TOVAKI_EXE, TOVAKI_EXE, static_cast<char*>(nullptr));
        _exit(91);
    }

    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    std::optional<Window> window;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    std::optional<int> early;
    while (!window && Clock::now() < deadline) {
        window = findWindow(dpy, DefaultRootWindow(dpy), "TovakiPlenthorn");
        if (!window) {
            early = waitExit(pid, 0.1);
            if (early) break;
        }
    }
    if (!window) {
        if (!early) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        XCloseDisplay(dpy);
        FAIL() << "no window titled TovakiPlenthorn" << (early ? ", the game ended with " + std::to_string(*early) : "");
    }

    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(dpy, *window, &attrs));
    EXPECT_EQ(attrs.width, 640);
    EXPECT_EQ(attrs.height, 480);
    XSizeHints hints;
    long supplied = 0;
    if (XGetWMNormalHints(dpy, *window, &hints, &supplied) && (hints.flags & PMaxSize)) {
        EXPECT_GT(hints.max_width, 640) << "the window is resizable";
    }

    // Let it run a few frames, then close it the way a window manager does.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = *window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, *window, False, NoEventMask, &ev);
    XFlush(dpy);

    auto code = waitExit(pid, 30);
    if (!code) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(dpy);
    ASSERT_TRUE(code) << "the game did not end when its window was closed";
    EXPECT_EQ(*code, 0);
}

}  // namespace
