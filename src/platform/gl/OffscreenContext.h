#pragma once
#include <memory>
#include <string>

namespace platform::display {

// An OpenGL ES 2.0 context without any window or display server: EGL on
// Mesa's surfaceless platform. Drawing goes into framebuffer objects.
// Every context shares the process's one surfaceless display, which is
// terminated (ending the GL driver's worker threads) when the last closes.
class OffscreenContext {
public:
    // Throws std::runtime_error with the failing step when EGL or GLES 2 is unavailable.
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes this context current on the calling thread. Closing a context
    // leaves another one current on that thread as it is.
    void makeCurrent();
    // "renderer | version" of the GL implementation.
    std::string description() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::display
