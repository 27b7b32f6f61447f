#include "platform/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <mutex>
#include <stdexcept>

#include "platform/SystemLibraries.h"

namespace platform::display {

struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// EGL hands out one display per platform and process, shared by every
// context made on it: it is terminated when the last of our contexts closes,
// never under a live one. Terminating it ends the GL driver's worker threads
// (llvmpipe's rasterisers and shader pool), which would otherwise still be
// running when the process exits.
std::mutex displayMutex;
int liveContexts = 0;

std::string eglError(const char* step) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", static_cast<unsigned>(eglGetError()));
    return std::string("offscreen GL: ") + step + buf;
}
}  // namespace

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {
    std::lock_guard lock(displayMutex);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) throw std::runtime_error("offscreen GL: eglGetPlatformDisplayEXT is not available");
    impl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (impl_->display == EGL_NO_DISPLAY) throw std::runtime_error(eglError("no surfaceless display"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(impl_->display, &major, &minor)) throw std::runtime_error(eglError("eglInitialize failed"));
    // Names the failing step, then undoes what this constructor made.
    auto fail = [this](const char* step) {
        std::runtime_error error(eglError(step));
        if (impl_->context != EGL_NO_CONTEXT) eglDestroyContext(impl_->display, impl_->context);
        if (liveContexts == 0) eglTerminate(impl_->display);
        return error;
    };
    if (!eglBindAPI(EGL_OPENGL_ES_API)) throw fail("eglBindAPI failed");
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(impl_->display, configAttrs, &config, 1, &count);
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    impl_->context = eglCreateContext(impl_->display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttrs);
    if (impl_->context == EGL_NO_CONTEXT) throw fail("eglCreateContext failed");
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context))
        throw fail("eglMakeCurrent failed");
    ++liveContexts;
    keepLoadedLibrariesForLeakReport();
}

OffscreenContext::~OffscreenContext() {
    std::lock_guard lock(displayMutex);
    // Another of our contexts current on this thread stays current.
    if (eglGetCurrentContext() == impl_->context)
        eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(impl_->display, impl_->context);
    if (--liveContexts == 0) {
        eglTerminate(impl_->display);
        eglReleaseThread();
    }
}

void OffscreenContext::makeCurrent() {
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context))
        throw std::runtime_error(eglError("eglMakeCurrent failed"));
}

std::string OffscreenContext::description() const {
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + " | " + str(GL_VERSION);
}

}  // namespace platform::display
