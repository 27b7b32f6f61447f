#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

MessageBox::Handler& handler() {
    static MessageBox::Handler h;
    return h;
}

bool hasWindowSystem() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void MessageBox::showError(const std::string& caption, const std::string& text) {
    if (handler()) {
        handler()(caption, text);
        return;
    }
    // Always leave the text where a terminal or a log can see it too.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (hasWindowSystem()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

void MessageBox::setHandler(Handler h) { handler() = std::move(h); }

}  // namespace platform
