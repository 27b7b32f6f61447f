#pragma once
// What a window needs of a backend ("sdl", "headless", "offscreen"...). A
// backend reports what happens to its native window through the Window's
// notify* operations.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/WindowAttributes.h"

namespace platform {

class Window;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Opens the native window and its rendering context; throws
    // std::runtime_error saying what failed.
    virtual void open(Window& window, const WindowAttributes& attributes) = 0;
    // The context attributes in effect once open (what the platform granted).
    virtual ContextAttributes context() const = 0;
    // Delivers pending native events to the window.
    virtual void pollEvents() = 0;
    // Makes the window's rendering context current (before drawing).
    virtual void makeCurrent() {}
    // Clears the drawing area to a colour 0xRRGGBB (when nothing else draws).
    virtual void clear(std::uint32_t rgb) = 0;
    // Shows the frame drawn since the last one.
    virtual void swap() = 0;
    virtual void resize(int width, int height) = 0;
    virtual void setFullscreen(bool on) = 0;
    // The size the window has in full screen (the display's size).
    virtual std::pair<int, int> displaySize() const = 0;
    virtual void setTitle(const std::string&) {}
    // Shows or hides the mouse cursor over the window.
    virtual void setCursorVisible(bool) {}
    // Whether the event loop must sleep to keep to the frame rate (a real
    // window: vsync does not throttle). Backends with an injected clock don't.
    virtual bool paced() const { return false; }
    // True when the window has an OpenGL ES context that a renderer can draw into.
    virtual bool hasGlContext() const { return false; }
    virtual void close() {}
};

}  // namespace platform
