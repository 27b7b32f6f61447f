/*
 * Stands between the native window and the stage. Requests such as resize() go out to the backend,
 * and the notify methods bring back what happened: they update the state kept here, then dispatch
 * stage events, window notices or both. Size and full-screen state therefore change only when the
 * backend reports them. Drawing goes through present(), which presentIfChanged() skips while the
 * picture is the one already shown.
 */
#include "platform/Window.h"

#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/FrameSignature.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Stage.h"

namespace platform {

Window::Window(const WindowAttributes& attributes, std::unique_ptr<WindowBackend> backend)
    : attributes_(attributes),
      backend_(std::move(backend)),
      width_(attributes.width),
      height_(attributes.height),
      fullscreen_(attributes.fullscreen),
      maximized_(attributes.maximized),
      minimized_(attributes.minimized),
      title_(attributes.title),
      frameRate_(attributes.frameRate) {
    stage_ = std::make_shared<display::Stage>(width_, height_, frameRate_, attributes.context.background);
    // The stage is made before this call because open() receives this window, and the notify
    // methods use the stage without checking for it.
    backend_->open(*this, attributes_);
    auto [dw, dh] = backend_->displaySize();
    stage_->setFullScreenSize(dw, dh);
    stage_->setDisplayState(fullscreen_ ? "fullScreenInteractive" : "normal");
}

Window::~Window() { backend_->close(); }

void Window::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        trace("window resize to " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return;
    }
    backend_->resize(width, height);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // fullscreen_ is left alone here; notifyFullscreen() sets it once the switch is reported.
    backend_->setFullscreen(on);
}

void Window::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    backend_->setCursorVisible(visible);
}

void Window::setTitle(const std::string& title) {
    title_ = title;
    backend_->setTitle(title);
}

void Window::setFrameRate(double fps) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(fps > 0)) {
        trace("frame rate " + std::to_string(fps) + " refused");
        return;
    }
    frameRate_ = fps;
    stage_->setFrameRate(fps);
}

void Window::present() {
    backend_->makeCurrent();
    if (presenter_)
        presenter_(width_, height_);
    else
        backend_->clear(stage_->color());
    backend_->swap();
    ++framesPresented_;
}

bool Window::presentIfChanged() {
    if (!backend_->hasGlContext()) {
        present();
        return true;
    }
    // A still picture is neither drawn again nor shown again: the window
    // keeps the last one (a software GL would spend a core on it).
    // The tree alone does not decide the picture: the presenter's settings do too.
    const std::uint64_t signature = display::FrameSignature::of(*stage_, width_, height_);
    // Without a settings function the digest is always 0, so it never asks for a redraw by itself.
    const std::uint64_t settings = presenterSettings_ ? presenterSettings_() : 0;
    // redrawWanted_ starts out true, so the first frame is drawn even if its signature happens to
    // equal the initial 0.
    if (!redrawWanted_ && signature == shownSignature_ && settings == shownSettings_) return false;
    present();
    redrawWanted_ = false;
    shownSignature_ = signature;
    shownSettings_ = settings;
    return true;
}

void Window::notifyActivate() {
    active_ = true;
    display::Event e(display::Event::ACTIVATE);
    stage_->dispatchEvent(e);
    onActivate.dispatch();
}

void Window::notifyDeactivate() {
    // Keys and buttons let go in another window never report their release
    // here: released now, so that nothing stays held for good. The focus loss
    // is told first, so that its listeners know these releases for what they
    // are (no click: the player did not let go over anything here).
    active_ = false;
    display::Event e(display::Event::DEACTIVATE);
    stage_->dispatchEvent(e);
    // The loops walk copies, because each notifyKey() or notifyMouseButton() call erases from the
    // held set and would invalidate an iterator into it. These calls give no time, so the releases
    // are stamped with the present one.
    for (int key : std::set<int>(heldKeys_)) notifyKey(key, false);
    for (MouseButton button : std::set<MouseButton>(heldButtons_)) notifyMouseButton(false, button);
    onDeactivate.dispatch();
}

void Window::notifyRestore() {
    maximized_ = false;
    minimized_ = false;
    invalidate();
    onRestore.dispatch();
}

void Window::notifyMaximize() {
    maximized_ = true;
    minimized_ = false;
    invalidate();
    onMaximize.dispatch();
}

void Window::notifyMinimize() {
    // maximized_ is kept, so a window can count as both maximized and minimized until a restore or
    // maximize notice clears the latter.
    minimized_ = true;
    onMinimize.dispatch();
}

void Window::notifyFullscreen(bool on) {
    fullscreen_ = on;
    invalidate();
    stage_->setDisplayState(on ? "fullScreenInteractive" : "normal");
    auto [dw, dh] = backend_->displaySize();
    stage_->setFullScreenSize(dw, dh);
    onFullscreen.dispatch(on);
}

void Window::notifyResize(int width, int height) {
    // Comes before the size comparison: a notice that repeats the current size still forces a
    // redraw, though it dispatches nothing.
    invalidate();
    if (width == width_ && height == height_) return;
    // Stored before the stage is told, so that listeners of its "resize" event already read the
    // new size from the window.
    width_ = width;
    height_ = height;
    stage_->setSize(width, height);  // dispatches the stage's "resize"
    onResize.dispatch(width, height);
}

void Window::notifyClose() { onClose.dispatch(); }

void Window::notifyMouseMove(double x, double y) {
    // Set before the dispatch: listeners see the new position, and later button and wheel events,
    // which bring no coordinates, take theirs from it.
    stage_->setMousePosition(x, y);
    display::MouseEvent e(display::MouseEvent::MOUSE_MOVE, x, y);
    stage_->dispatchEvent(e);
}

void Window::notifyMouseButton(bool down, MouseButton button, double atMs) {
    // Drops a second press without a release between, and a release without a press. After
    // notifyDeactivate() has released a held button, the native release arriving late is dropped
    // here as well.
    if (down == buttonDown(button)) return;
    if (down)
        heldButtons_.insert(button);
    else
        heldButtons_.erase(button);
    using display::MouseEvent;
    const std::string* type = nullptr;
    switch (button) {
        case MouseButton::Left: type = down ? &MouseEvent::MOUSE_DOWN : &MouseEvent::MOUSE_UP; break;
        case MouseButton::Right: type = down ? &MouseEvent::RIGHT_MOUSE_DOWN : &MouseEvent::RIGHT_MOUSE_UP; break;
        case MouseButton::Middle: type = down ? &MouseEvent::MIDDLE_MOUSE_DOWN : &MouseEvent::MIDDLE_MOUSE_UP; break;
    }
    // The held set is already updated at this point, so listeners asking buttonDown() get the new
    // state.
    auto at = stage_->mousePosition();
    MouseEvent e(*type, at.x, at.y);
    // Only a negative time means now; 0 is a valid moment on the timer's clock.
    e.time = atMs < 0 ? Timer::getTimer() : atMs;
    stage_->dispatchEvent(e);
}

void Window::notifyMouseWheel(int delta) {
    auto at = stage_->mousePosition();
    display::MouseEvent e(display::MouseEvent::MOUSE_WHEEL, at.x, at.y, delta);
    stage_->dispatchEvent(e);
}

void Window::notifyKey(int keyCode, bool down, bool repeat, double atMs) {
    if (down) {
        // The held set decides, not the caller's flag: the first press is sent as no repeat even
        // if flagged as one, and a second press without a release is sent as a repeat.
        repeat = !heldKeys_.insert(keyCode).second;
    } else if (heldKeys_.erase(keyCode) == 0) {
        return;
    }
    display::KeyboardEvent e(down ? display::KeyboardEvent::KEY_DOWN : display::KeyboardEvent::KEY_UP, keyCode,
                             down && repeat);
    e.time = atMs < 0 ? Timer::getTimer() : atMs;
    stage_->dispatchEvent(e);
}

void Window::notifyTouch(TouchPhase phase, int touchPointID, double x, double y) {
    using display::TouchEvent;
    const std::string& type = phase == TouchPhase::Begin  ? TouchEvent::TOUCH_BEGIN
                              : phase == TouchPhase::Move ? TouchEvent::TOUCH_MOVE
                                                          : TouchEvent::TOUCH_END;
    TouchEvent e(type, touchPointID, x, y);
    // The window system says no time of its own for a finger: it moved by now.
    e.time = Timer::getTimer();
    stage_->dispatchEvent(e);
}

}  // namespace platform
