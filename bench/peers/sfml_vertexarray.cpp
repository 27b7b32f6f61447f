// The side-by-side sprite scene (scene.h) drawn with SFML 2.5: all N sprites
// in one sf::VertexArray of quads over one smoothed texture, so a frame is
// one clear, one draw call and the buffer swap.
//
// usage: peer_sfml vertexarray N FRAMES SPRITE.png [SHOT.png]
// Prints one line on stdout: "sfml vertexarray N MEAN_MS P95_MS" over FRAMES
// timed frames after the warm-up frames; a timed frame is the position
// update, the drawing, display() and glFinish, on a monotonic clock. Event
// polling is outside the timed part. With SHOT.png, one more frame is drawn
// and written there (read back before it is shown), as bunnymark does.
#include <SFML/Graphics.hpp>
#include <SFML/Window/Context.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene.h"

namespace {

using peers::kHeight;
using peers::kSprite;
using peers::kWidth;

// GL entry points through SFML's own loader, so that the program needs no GL
// headers or library of its own.
using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(unsigned);
using GlReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
constexpr unsigned kGlRenderer = 0x1F01, kGlVersion = 0x1F02, kGlRgba = 0x1908, kGlUnsignedByte = 0x1401;

template <typename F>
F glFunction(const char* name) {
    auto f = reinterpret_cast<F>(sf::Context::getFunction(name));
    if (!f) throw std::runtime_error(std::string("no GL function ") + name);
    return f;
}

bool writeShot(GlReadPixels readPixels, const std::string& path) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    readPixels(0, 0, kWidth, kHeight, kGlRgba, kGlUnsignedByte, rgba.data());
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window's colour, opaque
    sf::Image image;
    image.create(kWidth, kHeight, rgba.data());
    image.flipVertically();  // GL rows run bottom-up
    return image.saveToFile(path);
}

int run(int argc, char** argv) {
    if (argc < 5 || std::string(argv[1]) != "vertexarray") {
        std::fprintf(stderr, "usage: %s vertexarray N FRAMES SPRITE.png [SHOT.png]\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[2]), frames = std::atoi(argv[3]);
    if (n < 0 || frames <= 0) {
        std::fprintf(stderr, "peer_sfml: N must be >= 0 and FRAMES > 0\n");
        return 2;
    }
    std::vector<peers::Body> bodies = peers::makeBodies(n);

    // No depth, stencil or multisampling, no vertical sync: the same window as the others.
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "peer_sfml", sf::Style::Titlebar | sf::Style::Close,
                            sf::ContextSettings(0, 0, 0));
    window.setVerticalSyncEnabled(false);
    const auto finish = glFunction<GlFinish>("glFinish");

    sf::Texture texture;
    if (!texture.loadFromFile(argv[4])) {
        std::fprintf(stderr, "peer_sfml: cannot read %s\n", argv[4]);
        return 1;
    }
    texture.setSmooth(true);  // bilinear, no mipmaps

    sf::VertexArray quads(sf::Quads, 4 * bodies.size());
    const float s = static_cast<float>(kSprite);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        quads[4 * i + 0].texCoords = {0, 0};
        quads[4 * i + 1].texCoords = {s, 0};
        quads[4 * i + 2].texCoords = {s, s};
        quads[4 * i + 3].texCoords = {0, s};
    }
    const sf::Color background(peers::kBackground[0], peers::kBackground[1], peers::kBackground[2]);
    const sf::RenderStates states(sf::BlendAlpha, sf::Transform::Identity, &texture, nullptr);

    auto draw = [&] {
        peers::step(bodies);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const float x = static_cast<float>(bodies[i].x), y = static_cast<float>(bodies[i].y);
            quads[4 * i + 0].position = {x, y};
            quads[4 * i + 1].position = {x + s, y};
            quads[4 * i + 2].position = {x + s, y + s};
            quads[4 * i + 3].position = {x, y + s};
        }
        window.clear(background);
        window.draw(quads, states);
    };

    std::vector<double> ms = peers::timeFrames(
        frames,
        [&] {
            for (sf::Event event; window.pollEvent(event);) {
            }
        },
        [&] {
            draw();
            window.display();
            finish();
        });

    if (argc > 5) {
        draw();
        if (!writeShot(glFunction<GlReadPixels>("glReadPixels"), argv[5]))
            std::fprintf(stderr, "peer_sfml: cannot write %s\n", argv[5]);
        window.display();
    }
    const auto getString = glFunction<GlGetString>("glGetString");
    const sf::ContextSettings got = window.getSettings();
    std::fprintf(stderr, "# sfml GL_RENDERER=%s GL_VERSION=%s depth=%u stencil=%u samples=%u\n",
                 reinterpret_cast<const char*>(getString(kGlRenderer)),
                 reinterpret_cast<const char*>(getString(kGlVersion)), got.depthBits, got.stencilBits,
                 got.antialiasingLevel);

    peers::printResult("sfml vertexarray", n, std::move(ms));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return peers::guardedMain("peer_sfml", [&] { return run(argc, argv); });
}
