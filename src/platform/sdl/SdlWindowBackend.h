#pragma once
// An SDL2 window with an OpenGL ES 2.0 context.
#include "platform/WindowBackend.h"

struct SDL_Window;

namespace platform {

class SdlWindowBackend : public WindowBackend {
public:
    ~SdlWindowBackend() override;
    void open(Window& window, const WindowAttributes& attributes) override;
    ContextAttributes context() const override { return context_; }
    void pollEvents() override;
    void makeCurrent() override;
    void clear(std::uint32_t rgb) override;
    void swap() override;
    void resize(int width, int height) override;
    void setFullscreen(bool on) override;
    std::pair<int, int> displaySize() const override;
    void setTitle(const std::string& title) override;
    void setCursorVisible(bool visible) override;
    bool paced() const override { return true; }
    bool hasGlContext() const override { return glContext_ != nullptr; }
    void close() override;

    // The native window (the input layer reads events for it).
    SDL_Window* nativeWindow() const { return sdlWindow_; }

private:
    // The window manager may switch full screen itself (a key of its own, a
    // double click on the title): the window's flags are read again on each
    // of its window events and a change is reported before the event.
    void syncFullscreenFlag();
    Window* window_ = nullptr;
    SDL_Window* sdlWindow_ = nullptr;
    void* glContext_ = nullptr;
    ContextAttributes context_;
    bool ownsVideo_ = false;
    bool ownsJoysticks_ = false;
    // When the window system says the last mouse button event happened, on
    // Timer::getTimer's clock (negative: it did not say).
    double buttonTime_ = -1;
};

}  // namespace platform
