/*
 * Plays the part of a native window by remembering the windowed size and reporting size and
 * full-screen changes straight back to the Window. Call open first: the later notifications go
 * through the pointer it stores.
 */
#include "platform/HeadlessWindowBackend.h"

#include "platform/Trace.h"
#include "platform/Window.h"

namespace platform {

void HeadlessWindowBackend::open(Window& window, const WindowAttributes& attributes) {
    window_ = &window;
    context_ = attributes.context;
    windowedWidth_ = attributes.width;
    windowedHeight_ = attributes.height;
}

void HeadlessWindowBackend::resize(int width, int height) {
    windowedWidth_ = width;
    windowedHeight_ = height;
    // In full screen the new size is only remembered; leaving full screen reports it.
    if (!window_->fullscreen()) window_->notifyResize(width, height);
}

void HeadlessWindowBackend::setFullscreen(bool on) {
    if (refuseFullscreen) {
        trace("full screen refused by the platform");
        return;
    }
    window_->notifyFullscreen(on);
    if (on)
        window_->notifyResize(displayWidth, displayHeight);
    else
        window_->notifyResize(windowedWidth_, windowedHeight_);
}

}  // namespace platform
