// The floor for the game's start-up time: the least any program on our
// platform layer does before its first picture (an SDL window like the
// game's, its GL context, our renderer drawing one PNG image), measured the
// same way as the game by bench/startup.sh.
//
// usage: startup_floor IMAGE.png [ANTIALIASING]
// Draws one frame with the image and ends. ANTIALIASING (default 0) is the
// window's multisampling, as the game asks for it when its configuration
// says "antialias" (2).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

int main(int argc, char** argv) {
    using namespace platform;
    using namespace platform::display;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE.png [ANTIALIASING]\n", argv[0]);
        return 2;
    }
    try {
        Application app("sdl");
        WindowAttributes attrs;  // as the game asks for its window
        attrs.width = 640;
        attrs.height = 480;
        attrs.title = "startup floor";
        attrs.frameRate = 65;
        attrs.resizable = true;
        attrs.context.background = 0;
        attrs.context.depth = true;
        attrs.context.stencil = true;
        attrs.context.vsync = true;
        attrs.context.antialiasing = argc > 2 ? std::atoi(argv[2]) : 0;
        Window& window = app.createWindow(attrs);
        auto image = BitmapData::loadPNG(argv[1]);
        if (!image) {
            std::fprintf(stderr, "startup_floor: cannot read %s\n", argv[1]);
            return 1;
        }
        window.stage().addChild(std::make_shared<Bitmap>(image));
        window.present();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_floor: %s\n", e.what());
        return 1;
    }
}
