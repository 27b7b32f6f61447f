#include "platform/sdl/SdlWindowBackend.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/SystemLibraries.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/ui/Joystick.h"

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <SDL_syswm.h>

namespace platform {
namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Without a desktop, SDL falls back to its invisible "offscreen" driver and the
// game would run unseen with a core busy: refuse at once instead, unless a
// driver was asked for explicitly. Only the drivers the environment names are
// tried: a Wayland attempt without a runtime folder makes the Wayland library
// print its own error before ours, about a display the player never asked for.
// Returns the drivers to try, for the message when none of them starts.
std::string requireDisplay() {
    if (envSet("SDL_VIDEODRIVER")) return {};
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool waylandReachable = envSet("WAYLAND_DISPLAY") && (wayland[0] == '/' || envSet("XDG_RUNTIME_DIR"));
    std::string drivers;
    if (envSet("DISPLAY")) drivers = "x11";
    if (waylandReachable) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
        if (envSet("WAYLAND_DISPLAY"))
            throw std::runtime_error("no display: WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not, and DISPLAY is not set; "
                                     "the game needs a desktop session");
        throw std::runtime_error("no display: DISPLAY and WAYLAND_DISPLAY are not set; the game needs a desktop session");
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return drivers;
}

std::string displayNames() {
    std::string names;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!envSet(var)) continue;
        if (!names.empty()) names += ", ";
        names += std::string(var) + "=" + std::getenv(var);
    }
    return names;
}

void refuseInvisibleDriver() {
    if (envSet("SDL_VIDEODRIVER")) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        throw std::runtime_error(std::string("no display: only the invisible \"") + driver +
                                 "\" video driver could start; the game needs a desktop session");
}

void setGlAttributes(const ContextAttributes& c, bool multisample) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, c.hardware ? 1 : 0);
    if (c.colorDepth == 16) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.colorDepth >= 32 ? 8 : 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? c.antialiasing : 0);
}

}  // namespace

SdlWindowBackend::~SdlWindowBackend() { close(); }

void SdlWindowBackend::open(Window& window, const WindowAttributes& a) {
    window_ = &window;
    context_ = a.context;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        std::string drivers = requireDisplay();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (!drivers.empty())
                throw std::runtime_error("no display: cannot reach " + displayNames() + " (" + SDL_GetError() +
                                         "); the game needs a desktop session");
            throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
        }
        ownsVideo_ = true;
        try {
            refuseInvisibleDriver();
        } catch (...) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            ownsVideo_ = false;
            throw;
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (a.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = a.x ? *a.x : SDL_WINDOWPOS_UNDEFINED;
    int y = a.y ? *a.y : SDL_WINDOWPOS_UNDEFINED;

    bool multisample = a.context.antialiasing > 0;
    setGlAttributes(a.context, multisample);
    sdlWindow_ = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
    if (!sdlWindow_ && multisample) {
        trace(std::string("antialiasing refused by the platform (") + SDL_GetError() + "): window made without it");
        multisample = false;
        context_.antialiasing = 0;
        setGlAttributes(a.context, false);
        sdlWindow_ = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
    }
    if (!sdlWindow_) throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
    glContext_ = SDL_GL_CreateContext(sdlWindow_);
    if (!glContext_) {
        std::string error = SDL_GetError();
        close();
        throw std::runtime_error("Cannot create the OpenGL ES 2.0 context: " + error);
    }
    keepLoadedLibrariesForLeakReport();
    if (SDL_GL_SetSwapInterval(context_.vsync ? 1 : 0) != 0 && context_.vsync) {
        trace(std::string("vsync refused by the platform: ") + SDL_GetError());
        context_.vsync = false;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    if (w != a.width || h != a.height) window.notifyResize(w, h);
    // Controllers come with the window's event loop.
    ownsJoysticks_ = ui::Joystick::start();
    // The window system's own events come too: they carry the time a button or key moved.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

namespace {

// SDL stamps an event when it reads it from the window system, at the start
// of the frame that polls it, not when the button or key moved. The X server
// stamps its own events with its monotonic clock in milliseconds, the clock
// our timer runs on: the event's age is the difference (counted in 32 bits,
// as the server counts). An event without a server time (sent by a program,
// time 0) or of another clock (a remote server: an age beyond a few
// seconds) has no known time. SDL passes the server's event on (as a window
// manager event) just before the button or key event it makes of it.
SdlWindowBackend::DeviceTime deviceTimeOf(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* msg = e.syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return {};
    const XEvent& x = msg->msg.x11.event;
    std::uint32_t serverTime = 0;
    bool key = false;
    if (x.type == ButtonPress || x.type == ButtonRelease) {
        // Buttons 1 to 3 only: the wheel's steps come as buttons 4 to 7, and
        // SDL makes wheel events of them, not button events.
        if (x.xbutton.button > 3) return {};
        serverTime = static_cast<std::uint32_t>(x.xbutton.time);
    } else if (x.type == KeyPress || x.type == KeyRelease) {
        serverTime = static_cast<std::uint32_t>(x.xkey.time);
        key = true;
    } else {
        return {};
    }
    const auto monotonic = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now().time_since_epoch())
                                                          .count());
    return {SdlWindowBackend::deviceTimeAt(serverTime, monotonic, Timer::getTimer()), key};
#else
    (void)e;
    return {};
#endif
}

}  // namespace

double SdlWindowBackend::deviceTimeAt(std::uint32_t serverTime, std::uint32_t serverNow, std::int64_t timerNow) {
    if (serverTime == 0) return -1;
    const std::uint32_t ago = serverNow - serverTime;  // modulo 2^32: holds across the wrap
    if (ago > 5000) return -1;
    return std::max(0.0, static_cast<double>(timerNow) - ago);
}

double SdlWindowBackend::takeDeviceTime(bool key) {
    const DeviceTime t = std::exchange(deviceTime_, DeviceTime{});
    return t.key == key ? t.ms : -1;
}

void SdlWindowBackend::pollEvents() {
    SDL_Event e;
    const Uint32 id = SDL_GetWindowID(sdlWindow_);
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            window_->notifyClose();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == id) {
            syncFullscreenFlag();
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: window_->notifyResize(e.window.data1, e.window.data2); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: window_->notifyActivate(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: window_->notifyDeactivate(); break;
                case SDL_WINDOWEVENT_RESTORED: window_->notifyRestore(); break;
                case SDL_WINDOWEVENT_MAXIMIZED: window_->notifyMaximize(); break;
                case SDL_WINDOWEVENT_MINIMIZED: window_->notifyMinimize(); break;
                case SDL_WINDOWEVENT_CLOSE: window_->notifyClose(); break;
                // The window system did not keep what was shown: draw it again.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN: window_->notifyExposed(); break;
                default: break;
            }
        } else if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id) {
            window_->notifyMouseMove(e.motion.x, e.motion.y);
        } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
                   (e.button.windowID == id || e.button.windowID == 0)) {
            // Mouse events made from touches are kept: the game reads the mouse.
            MouseButton button;
            if (e.button.button == SDL_BUTTON_LEFT)
                button = MouseButton::Left;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                button = MouseButton::Right;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                button = MouseButton::Middle;
            else
                continue;
            window_->notifyMouseMove(e.button.x, e.button.y);
            // The button's own time: the frame polls it later, maybe a long
            // frame later on a slow machine, and the game handles it at the
            // step of its time (see deviceTimeOf).
            window_->notifyMouseButton(e.type == SDL_MOUSEBUTTONDOWN, button, takeDeviceTime(false));
        } else if (e.type == SDL_SYSWMEVENT) {
            deviceTime_ = deviceTimeOf(e);
        } else if (e.type == SDL_MOUSEWHEEL && e.wheel.windowID == id) {
            int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (delta != 0) window_->notifyMouseWheel(delta);
        } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && (e.key.windowID == id || e.key.windowID == 0)) {
            // (A key event may come before the window is told it has focus: the game has one window.)
            int code = sdl::keyCodeOf(e.key.keysym.sym, e.key.keysym.scancode);
            // The key's own time, as a button's (see deviceTimeOf).
            const double at = takeDeviceTime(true);
            if (code >= 0) window_->notifyKey(code, e.type == SDL_KEYDOWN, e.key.repeat != 0, at);
        } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
            // Touches made from the mouse would report every click twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) continue;
            TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Begin
                               : e.type == SDL_FINGERUP ? TouchPhase::End
                                                        : TouchPhase::Move;
            window_->notifyTouch(phase, static_cast<int>(e.tfinger.fingerId), e.tfinger.x * window_->width(),
                                 e.tfinger.y * window_->height());
        } else if (e.type >= SDL_JOYAXISMOTION && e.type <= SDL_JOYDEVICEREMOVED) {
            ui::Joystick::handleSdlEvent(&e);
        }
    }
}

void SdlWindowBackend::makeCurrent() {
    if (sdlWindow_ && glContext_) SDL_GL_MakeCurrent(sdlWindow_, glContext_);
}

void SdlWindowBackend::clear(std::uint32_t rgb) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void SdlWindowBackend::swap() { SDL_GL_SwapWindow(sdlWindow_); }

void SdlWindowBackend::resize(int width, int height) {
    if (window_->fullscreen()) return;  // takes effect when the window leaves full screen
    SDL_SetWindowSize(sdlWindow_, width, height);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    window_->notifyResize(w, h);
}

void SdlWindowBackend::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(sdlWindow_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        trace(std::string("full screen refused by the platform: ") + SDL_GetError());
        return;
    }
    window_->notifyFullscreen(on);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    window_->notifyResize(w, h);
}

std::pair<int, int> SdlWindowBackend::displaySize() const {
    int index = sdlWindow_ ? SDL_GetWindowDisplayIndex(sdlWindow_) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return {0, 0};
    return {mode.w, mode.h};
}

void SdlWindowBackend::syncFullscreenFlag() {
    if (!sdlWindow_) return;
    const bool on = (SDL_GetWindowFlags(sdlWindow_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (on != window_->fullscreen()) window_->notifyFullscreen(on);
}

void SdlWindowBackend::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlWindowBackend::setTitle(const std::string& title) { SDL_SetWindowTitle(sdlWindow_, title.c_str()); }

void SdlWindowBackend::close() {
    if (ownsJoysticks_) ui::Joystick::shutdown();
    ownsJoysticks_ = false;
    if (glContext_) {
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (sdlWindow_) {
        SDL_DestroyWindow(sdlWindow_);
        sdlWindow_ = nullptr;
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ownsVideo_ = false;
    }
}

}  // namespace platform
