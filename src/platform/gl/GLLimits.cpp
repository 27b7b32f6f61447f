#include "platform/gl/GLLimits.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

namespace platform::display {

bool GLLimits::contextCurrent() {
    // The offscreen backend makes its context with EGL, the window backend with SDL.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) return true;
    return SDL_GL_GetCurrentContext() != nullptr;
}

int GLLimits::maxTextureSize() {
    if (!contextCurrent()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 0;
}

}  // namespace platform::display
