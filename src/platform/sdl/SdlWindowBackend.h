#pragma once
// An SDL2 window with an OpenGL ES 2.0 context.
#include <cstdint>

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

    // When the window system says its last button or key event happened, on
    // Timer::getTimer's clock (ms negative: it did not say).
    struct DeviceTime {
        double ms = -1;
        bool key = false;
    };
    // The time, on Timer::getTimer's clock (which reads timerNow), of an
    // event the window system stamped serverTime while its own clock reads
    // serverNow. Both are the server's 32-bit milliseconds, which wrap every
    // 49.7 days: the age is their difference counted in 32 bits, so it holds
    // across the wrap. Negative: unknown (no stamp, or an age beyond a few
    // seconds: another clock, a remote server).
    static double deviceTimeAt(std::uint32_t serverTime, std::uint32_t serverNow, std::int64_t timerNow);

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
    DeviceTime deviceTime_;
    // The time of the window system's event just before a button (key false)
    // or key (key true) event, taken once; -1 when it said none for that kind.
    double takeDeviceTime(bool key);
};

}  // namespace platform
