#pragma once
// A window without a display server: the stage is drawn with OpenGL ES 2.0
// on an EGL surfaceless context into the renderer's framebuffer object, and
// read back from there. Size changes and full screen take effect at once, as
// in the headless backend; the loop is not paced (tests inject their clock).
#include <memory>

#include "platform/HeadlessWindowBackend.h"

namespace platform {

namespace display {
class OffscreenContext;
}

class OffscreenWindowBackend : public HeadlessWindowBackend {
public:
    OffscreenWindowBackend();
    ~OffscreenWindowBackend() override;

    // Throws std::runtime_error naming the EGL step that failed.
    void open(Window& window, const WindowAttributes& attributes) override;
    // No multisampling and no vsync without a surface.
    ContextAttributes context() const override;
    void makeCurrent() override;
    bool hasGlContext() const override { return context_ != nullptr; }
    void close() override;

private:
    std::unique_ptr<display::OffscreenContext> context_;
};

}  // namespace platform
