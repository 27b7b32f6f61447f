// The sprite scene that every program of the side-by-side comparison draws
// (bunnymark with our engine, peer_sfml with SFML; love/main.lua repeats it in
// Lua): N bodies in a 640 x 480 window, each a 32 px sprite drawn unscaled at
// its top-left corner, moved by a fixed step per frame and mirrored at the
// edges. Start positions and speeds come from a Park-Miller generator seeded
// with 12345, four numbers per body in the order x, y, vx, vy, so that every
// program draws the same frames. Also the measurement and its one output line.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>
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

// The measurement: the warm-up frames, then `frames` timed ones on a monotonic
// clock; returns the timed ones in ms. poll() (the window's events) runs before
// each frame, outside the timed part; frame() is all of a timed frame: the
// position update, the drawing, the buffer swap and glFinish.
template <typename Poll, typename Frame>
std::vector<double> timeFrames(int frames, Poll&& poll, Frame&& frame) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(std::max(frames, 0)));
    for (int f = 0; f < kWarmUpFrames + frames; ++f) {
        poll();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        if (f >= kWarmUpFrames) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return ms;
}

// The one output line: "FRAMEWORK VARIANT N MEAN_MS P95_MS" (p95 by nearest rank).
inline void printResult(const char* frameworkAndVariant, int n, std::vector<double> ms) {
    double mean = 0, p95 = 0;
    if (!ms.empty()) {
        for (double v : ms) mean += v;
        mean /= static_cast<double>(ms.size());
        std::sort(ms.begin(), ms.end());
        p95 = ms[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(ms.size()))) - 1];
    }
    std::printf("%s %d %.3f %.3f\n", frameworkAndVariant, n, mean, p95);
}

// A program's main(): an error ends it with its message under the program's
// name, on standard error, and a failing exit status.
template <class Run>
int guardedMain(const char* program, Run&& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

}  // namespace peers
