// The window tests find the game's window by walking the X server's tree while
// windows come and go (SDL makes and drops one of its own as it starts): the
// search must take a window that vanished under it as "not this one" and
// leave the process alive, with the caller's error handler back in place.
// GoogleTest first: X11 defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/XWindowSearch.h"

namespace {

int ownErrors = 0;
int countOwnError(Display*, XErrorEvent*) {
    ++ownErrors;
    return 0;
}

::Window makeWindow(Display* dpy, const char* title) {
    ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 32, 32, 0, 0, 0);
    XStoreName(dpy, w, title);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    return w;
}

TEST(XWindowSearch, AWindowGoneBeforeItsNameIsReadIsNotFound) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    Display* dpy = XOpenDisplay(nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    ASSERT_NE(other, nullptr);
    ::Window gone = makeWindow(other, "Gone");
    XDestroyWindow(other, gone);
    XSync(other, False);

    XSetErrorHandler(countOwnError);
    ownErrors = 0;
    EXPECT_FALSE(velmora::testing::findWindow(dpy, "Gone", false, gone));
    EXPECT_FALSE(velmora::testing::findWindow(dpy, "Gone", true, gone));
    EXPECT_EQ(ownErrors, 0) << "the search's own errors reached the caller's handler";

    // The caller's handler is the one in place again.
    char* name = nullptr;
    XFetchName(dpy, gone, &name);
    XSync(dpy, False);
    EXPECT_EQ(ownErrors, 1);
    XSetErrorHandler(nullptr);
    XCloseDisplay(other);
    XCloseDisplay(dpy);
}

TEST(XWindowSearch, FindsAWindowWhileOthersAreMadeAndDroppedAroundIt) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    // Another client makes and drops titled windows as fast as the server allows.
    pid_t churn = fork();
    ASSERT_GE(churn, 0);
    if (churn == 0) {
        Display* c = XOpenDisplay(nullptr);
        if (!c) _exit(1);
        for (;;) {
            ::Window w = makeWindow(c, "Churn");
            XDestroyWindow(c, w);
            XFlush(c);
        }
    }
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    ::Window steady = makeWindow(dpy, "Steady");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    int found = 0;
    for (int i = 0; i < 300; ++i) {
        auto w = velmora::testing::findWindow(dpy, "Steady", true);
        if (w && *w == steady) ++found;
        velmora::testing::findWindow(dpy, "Churn");  // found or gone: either is an answer
    }
    kill(churn, SIGKILL);
    waitpid(churn, nullptr, 0);
    XCloseDisplay(dpy);
    EXPECT_EQ(found, 300);
}

}  // namespace
