// The side-by-side sprite scene ("bunnymark", peers/scene.h) drawn through
// our display tree and renderer in a real SDL window, for comparison with
// other frameworks on the same GL (bench/peers/run.sh): N bitmaps sharing one
// image, moved with a fixed step per frame.
//
// usage: bunnymark displaylist N FRAMES [SPRITE.png] [SHOT.png]
// Prints one line on stdout: "engine displaylist N MEAN_MS P95_MS" over FRAMES
// timed frames after 60 warm-up frames; a timed frame is the position update,
// the drawing, the buffer swap and glFinish, on a monotonic clock. Event
// polling is outside the timed part. With SHOT.png, one more frame is drawn
// and written there (read back from the window before it is shown). Not a
// Google Benchmark: the frame loop is the point.
#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "peers/scene.h"

namespace {

using peers::kHeight;
using peers::kWidth;

int run(int argc, char** argv) {
    using namespace platform;
    using namespace platform::display;
    if (argc < 4 || std::string(argv[1]) != "displaylist") {
        std::fprintf(stderr, "usage: %s displaylist N FRAMES [sprite.png] [shot.png]\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[2]), frames = std::atoi(argv[3]);
    if (n < 0 || frames <= 0) {
        std::fprintf(stderr, "bunnymark: N must be >= 0 and FRAMES > 0\n");
        return 2;
    }
    const std::string spritePath = argc > 4 ? argv[4] : "sprite.png";

    std::vector<peers::Body> bodies = peers::makeBodies(n);

    Application app("sdl");
    WindowAttributes attrs;
    attrs.width = kWidth;
    attrs.height = kHeight;
    attrs.title = "bunnymark";
    attrs.resizable = false;
    attrs.context.background = (std::uint32_t(peers::kBackground[0]) << 16) | (std::uint32_t(peers::kBackground[1]) << 8) |
                               peers::kBackground[2];
    attrs.context.depth = false;
    attrs.context.stencil = false;
    attrs.context.vsync = false;
    Window& window = app.createWindow(attrs);
    if (!app.renderer()) {
        std::fprintf(stderr, "bunnymark: the window has no renderer\n");
        return 1;
    }
    auto image = BitmapData::loadPNG(spritePath);
    if (!image) {
        std::fprintf(stderr, "bunnymark: cannot read %s\n", spritePath.c_str());
        return 1;
    }
    // Unscaled, bilinear, at the exact (unsnapped) positions, as the other programs draw them.
    std::vector<std::shared_ptr<Bitmap>> sprites;
    sprites.reserve(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        auto b = std::make_shared<Bitmap>(image, PixelSnapping::NEVER, true);
        window.stage().addChild(b);
        sprites.push_back(std::move(b));
    }

    auto frame = [&] {
        peers::step(bodies);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            sprites[i]->setX(bodies[i].x);
            sprites[i]->setY(bodies[i].y);
        }
    };

    std::vector<double> ms = peers::timeFrames(frames, [&] { window.backend().pollEvents(); },
                                               [&] {
                                                   frame();
                                                   window.present();
                                                   glFinish();
                                               });

    if (argc > 5) {
        // One more frame, read back from the window's framebuffer before it
        // is shown: the picture of the timed frames, drawn the same way.
        frame();
        window.backend().makeCurrent();
        constexpr int W = kWidth, H = kHeight;
        app.renderer()->render(window.stage(), W, H);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(W) * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        window.backend().swap();
        BitmapData shot(W, H, false, 0);
        std::uint32_t* out = shot.mutableData();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint8_t* q = &rgba[(static_cast<std::size_t>(H - 1 - y) * W + x) * 4];  // bottom-up
                out[y * W + x] = 0xFF000000u | (std::uint32_t(q[0]) << 16) | (std::uint32_t(q[1]) << 8) | q[2];
            }
        if (!shot.savePNG(argv[5])) std::fprintf(stderr, "bunnymark: cannot write %s\n", argv[5]);
    }
    GLint bits[4] = {};
    glGetIntegerv(GL_ALPHA_BITS, &bits[0]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[1]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[2]);
    glGetIntegerv(GL_SAMPLES, &bits[3]);
    const auto& stats = app.renderer()->lastFrameStats();
    std::fprintf(stderr,
                 "# engine GL_RENDERER=%s GL_VERSION=%s alpha=%d depth=%d stencil=%d samples=%d"
                 " last frame: draws=%d quads=%d hidden=%d cut=%d\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)), bits[0], bits[1], bits[2], bits[3],
                 stats.drawCalls, stats.quads, stats.hidden, stats.cut);

    peers::printResult("engine displaylist", n, std::move(ms));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return peers::guardedMain("bunnymark", [&] { return run(argc, argv); });
}
