#pragma once
// A window with no native side: the display tree is kept, nothing is drawn.
// Size changes and full screen take effect at once.
#include "platform/WindowBackend.h"

namespace platform {

class HeadlessWindowBackend : public WindowBackend {
public:
    void open(Window& window, const WindowAttributes& attributes) override;
    ContextAttributes context() const override { return context_; }
    void pollEvents() override {}
    void clear(std::uint32_t rgb) override { lastClear = rgb; }
    void swap() override { ++framesShown; }
    void resize(int width, int height) override;
    void setFullscreen(bool on) override;
    std::pair<int, int> displaySize() const override { return {displayWidth, displayHeight}; }

    // The display's size (full-screen size); tests set it.
    int displayWidth = 1920;
    int displayHeight = 1080;
    int framesShown = 0;
    // Tests: the platform refuses to enter or leave full screen.
    bool refuseFullscreen = false;
    std::uint32_t lastClear = 0;

private:
    Window* window_ = nullptr;
    ContextAttributes context_;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};

}  // namespace platform
