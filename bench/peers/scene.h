// The sprite scene that every program of the side-by-side comparison draws
// (bunnymark with our engine, peer_sfml with SFML; love/main.lua repeats it in
// Lua): N bodies in a 640 x 480 window, each a 32 px sprite drawn unscaled at
// its top-left corner, moved by a fixed step per frame and mirrored at the
// edges. Start positions and speeds come from a Park-Miller generator seeded
// with 12345, four numbers per body in the order x, y, vx, vy, so that every
// program draws the same frames. Also the one output line's figures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace peers {

constexpr int kWidth = 640, kHeight = 480, kSprite = 32;
constexpr int kWarmUpFrames = 60;  // drawn before the timed frames, not timed
constexpr std::uint8_t kBackground[3] = {32, 32, 48};

struct Body {
    double x, y, vx, vy;
};

inline std::vector<Body> makeBodies(int n) {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 16807 % 2147483647;
        return static_cast<double>(seed) / 2147483647.0;
    };
    std::vector<Body> bodies(static_cast<std::size_t>(std::max(n, 0)));
    for (Body& b : bodies) {
        b.x = next() * (kWidth - kSprite);
        b.y = next() * (kHeight - kSprite);
        b.vx = (next() * 2 - 1) * 4;
        b.vy = (next() * 2 - 1) * 4;
    }
    return bodies;
}

// One frame's move: a body that would leave the window is mirrored back into it
// and turns round on that axis.
inline void step(std::vector<Body>& bodies) {
    auto axis = [](double& p, double& v, double hi) {
        p += v;
        if (p < 0) {
            p = -p;
            v = -v;
        } else if (p > hi) {
            p = 2 * hi - p;
            v = -v;
        }
    };
    for (Body& b : bodies) {
        axis(b.x, b.vx, kWidth - kSprite);
        axis(b.y, b.vy, kHeight - kSprite);
    }
}

struct FrameTimes {
    double meanMs = 0, p95Ms = 0;  // p95 by nearest rank
};

inline FrameTimes summarize(std::vector<double> ms) {
    FrameTimes t;
    if (ms.empty()) return t;
    for (double v : ms) t.meanMs += v;
    t.meanMs /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    t.p95Ms = ms[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(ms.size()))) - 1];
    return t;
}

}  // namespace peers
