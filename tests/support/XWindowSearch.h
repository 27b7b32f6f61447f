#pragma once
// Finds a window by its title on the X server a window test runs under.
// Include after GoogleTest: X11 defines macros (None, Bool) that clash with it.
//
// Windows come and go while the tree is walked: SDL makes a window of its own
// while the video system starts (to ask the GL driver what it offers) and
// drops it at once. A window XQueryTree listed can be gone before its name is
// read, and Xlib's default error handler ends the whole process on that
// BadWindow. The walk runs under a handler that ignores errors, so a window
// gone meanwhile is simply not the one searched for.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>

namespace velmora::testing {

// Ignores X errors while it lives; the requests made meanwhile are answered
// (XSync) before the previous handler is put back.
class IgnoredXErrors {
public:
    explicit IgnoredXErrors(Display* dpy) : dpy_(dpy), previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~IgnoredXErrors() {
        XSync(dpy_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    Display* dpy_;
    XErrorHandler previous_;
};

namespace detail {
inline std::optional<::Window> searchWindow(Display* dpy, ::Window w, const std::string& title, bool viewable) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        bool match = title == name;
        XFree(name);
        XWindowAttributes attrs;
        if (match && (!viewable || (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable))) return w;
    }
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<::Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) found = searchWindow(dpy, children[i], title, viewable);
    if (children) XFree(children);
    return found;
}
}  // namespace detail

// The first window titled `title` under `from` (the root window unless told
// otherwise), only a viewable one when `viewable` is set.
inline std::optional<::Window> findWindow(Display* dpy, const std::string& title, bool viewable = false,
                                          std::optional<::Window> from = std::nullopt) {
    IgnoredXErrors quiet(dpy);
    return detail::searchWindow(dpy, from ? *from : DefaultRootWindow(dpy), title, viewable);
}

}  // namespace velmora::testing
