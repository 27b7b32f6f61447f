/*
 * Gives the headless window backend a real GL context, created in open and held until close or
 * destruction.
 */
#include "platform/gl/OffscreenWindowBackend.h"

#include "platform/gl/OffscreenContext.h"

namespace platform {

// Defined here because unique_ptr needs OffscreenContext complete to delete it.
OffscreenWindowBackend::OffscreenWindowBackend() = default;

OffscreenWindowBackend::~OffscreenWindowBackend() = default;

void OffscreenWindowBackend::open(Window& window, const WindowAttributes& attributes) {
    // Comes first: when EGL fails, the throw leaves the base unopened and context_ unchanged.
    context_ = std::make_unique<display::OffscreenContext>();
    HeadlessWindowBackend::open(window, attributes);
}

ContextAttributes OffscreenWindowBackend::context() const {
    ContextAttributes granted = HeadlessWindowBackend::context();
    granted.antialiasing = 0;
    granted.vsync = false;
    return granted;
}

void OffscreenWindowBackend::makeCurrent() {
    if (context_) context_->makeCurrent();
}

void OffscreenWindowBackend::close() { context_.reset(); }

}  // namespace platform
