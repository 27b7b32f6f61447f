#pragma once
// What the engine asks of the GL context before it makes GL objects of its
// own: whether one is current on this thread at all (the headless backend
// has none) and the largest texture it takes.
namespace platform::display {

struct GLLimits {
    // True when an OpenGL ES context (EGL or SDL's) is current on the calling thread.
    static bool contextCurrent();
    // GL_MAX_TEXTURE_SIZE of the current context; 0 without one.
    static int maxTextureSize();
};

}  // namespace platform::display
