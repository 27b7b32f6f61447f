#pragma once
// The application's one window: its size and state, its stage, and the
// notices of what happens to it. The loop draws a frame through the
// presenter (the renderer) or, until one is set, clears to the stage colour.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/Notification.h"
#include "platform/WindowAttributes.h"
#include "platform/WindowBackend.h"

namespace platform::display {
class Stage;
}

namespace platform {

enum class MouseButton { Left, Right, Middle };
enum class TouchPhase { Begin, Move, End };

class Window {
public:
    Window(const WindowAttributes& attributes, std::unique_ptr<WindowBackend> backend);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The attributes the window was created with.
    const WindowAttributes& attributes() const { return attributes_; }
    // The rendering context in effect.
    ContextAttributes context() const { return backend_->context(); }

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    bool maximized() const { return maximized_; }
    bool minimized() const { return minimized_; }
    bool active() const { return active_; }
    std::pair<int, int> displaySize() const { return backend_->displaySize(); }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);

    display::Stage& stage() { return *stage_; }
    const std::shared_ptr<display::Stage>& stagePtr() const { return stage_; }

    // Draws the stage for one frame into a drawing area of the given size
    // (the renderer sets it); empty: clear to the stage colour.
    using Presenter = std::function<void(int width, int height)>;
    // `settings`, when given, is a digest of the presenter's own settings
    // that decide how the stage is drawn: a still picture is drawn again
    // when it changes.
    using PresenterSettings = std::function<std::uint64_t()>;
    void setPresenter(Presenter presenter, PresenterSettings settings = {}) {
        presenter_ = std::move(presenter);
        presenterSettings_ = std::move(settings);
    }
    // Draws and shows one frame.
    void present();
    // Draws and shows the frame only when its picture differs from the one
    // shown last (or the window must be drawn again: exposed, resized,
    // switched to or from full screen). A backend without a drawing context
    // presents every frame (nothing is drawn there). True when presented.
    bool presentIfChanged();
    // Frames drawn and shown since the window opened.
    long framesPresented() const { return framesPresented_; }
    // The window's picture was lost or damaged (exposed, resized...): the
    // next frame is drawn whatever changed.
    void invalidate() { redrawWanted_ = true; }

    WindowBackend& backend() { return *backend_; }

    Notification<> onActivate;
    Notification<> onDeactivate;
    Notification<> onRestore;
    Notification<> onMaximize;
    Notification<> onMinimize;
    Notification<bool> onFullscreen;
    Notification<int, int> onResize;
    Notification<> onClose;
    // The primary mouse button is held.
    bool mouseDown() const { return buttonDown(MouseButton::Left); }
    bool buttonDown(MouseButton button) const { return heldButtons_.count(button) > 0; }
    // The key (platform key code) is held.
    bool keyDown(int keyCode) const { return heldKeys_.count(keyCode) > 0; }

    // The mouse cursor over the window (shown at start).
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible);

    // Called by the backend when these things happened to the native window.
    void notifyActivate();
    void notifyDeactivate();
    void notifyRestore();
    void notifyMaximize();
    void notifyMinimize();
    void notifyFullscreen(bool on);
    void notifyResize(int width, int height);
    void notifyClose();
    // The native window showed again a part it did not keep (uncovered, shown).
    void notifyExposed() { invalidate(); }
    // The pointer moved to (x, y) in window pixels.
    void notifyMouseMove(double x, double y);
    // Each of these dispatches its event on the stage ("mouseDown",
    // "rightMouseUp", "keyDown", "touchBegin" ...). A button that is already
    // in the reported state, and a key-up of a key that is not held, are
    // not passed on. Tests inject input through them.
    // atMs: when the button moved, on Timer::getTimer's clock (a negative
    // time: now).
    void notifyMouseButton(bool down, MouseButton button = MouseButton::Left, double atMs = -1);
    // delta: wheel steps, positive away from the user.
    void notifyMouseWheel(int delta);
    // keyCode: the platform key code; repeat: an automatic repeat of a held key.
    // atMs: when the key moved, on Timer::getTimer's clock (a negative time: now).
    void notifyKey(int keyCode, bool down, bool repeat = false, double atMs = -1);
    // A touch point at (x, y) window pixels.
    void notifyTouch(TouchPhase phase, int touchPointID, double x, double y);

private:
    WindowAttributes attributes_;
    std::unique_ptr<WindowBackend> backend_;
    std::shared_ptr<display::Stage> stage_;
    Presenter presenter_;
    PresenterSettings presenterSettings_;
    int width_;
    int height_;
    bool fullscreen_ = false;
    bool maximized_ = false;
    bool minimized_ = false;
    bool active_ = true;
    bool cursorVisible_ = true;
    std::set<MouseButton> heldButtons_;
    std::set<int> heldKeys_;
    std::string title_;
    double frameRate_;
    long framesPresented_ = 0;
    bool redrawWanted_ = true;
    std::uint64_t shownSignature_ = 0;
    std::uint64_t shownSettings_ = 0;
};

}  // namespace platform
