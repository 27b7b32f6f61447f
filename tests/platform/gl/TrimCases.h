#pragma once
// An image with a clear margin around texels unlike their neighbours, shown
// where pixel centres fall on its texel edges, the edges of its opaque
// texels included: the renderer may draw only the part of the image with
// some alpha, and must then draw exactly the pixels of the whole image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace velmora::testing::trim {

using namespace platform::display;

// 40 x 30 texels: clear but for [6, 34) x [5, 25), noise there (a few
// translucent texels among them).
inline std::shared_ptr<BitmapData> image() {
    auto img = std::make_shared<BitmapData>(40, 30, true, 0x00000000);
    std::uint64_t s = 777;
    for (int y = 5; y < 25; ++y)
        for (int x = 6; x < 34; ++x) {
            s = s * 16807 % 2147483647;
            const std::uint32_t a = (x + y) % 11 == 0 ? 0x80u : 0xFFu;
            img->setPixel32(x, y, (a << 24) | static_cast<std::uint32_t>(s & 0xFFFFFF));
        }
    return img;
}

struct Case {
    std::string name;
    double sx, sy, x, y;  // scale (negative: mirrored or flipped) and place of the image's origin
    bool smooth;
};

// Every orientation at scales 0.5, 1 and 2 (and two that round), on whole,
// half and quarter pixels, in both sampling modes, inside a w x h target.
inline std::vector<Case> cases(int w, int h) {
    std::vector<Case> out;
    const double scales[] = {0.5, 1, 2, 0.75, 1.5};
    for (double s : scales)
        for (double at : {0.0, 0.5, 0.25})
            for (int o = 0; o < 4; ++o)
                for (bool smooth : {false, true}) {
                    const bool mirrored = o & 1, flipped = o & 2;
                    Case c;
                    c.sx = mirrored ? -s : s;
                    c.sy = flipped ? -s : s;
                    // The image's box starts at (10 + at, 5 + at) whatever its orientation.
                    c.x = 10 + at + (mirrored ? 40 * s : 0);
                    c.y = 5 + at + (flipped ? 30 * s : 0);
                    c.smooth = smooth;
                    c.name = "scale " + std::to_string(s).substr(0, 4) + " at +" + std::to_string(at).substr(0, 4) +
                             (mirrored ? ", mirrored" : "") + (flipped ? ", flipped" : "") +
                             (smooth ? ", smooth" : ", nearest");
                    if (c.x + 40 * s < w && c.y + 30 * s < h) out.push_back(c);
                }
    return out;
}

inline std::shared_ptr<Bitmap> bitmap(const std::shared_ptr<BitmapData>& img, const Case& c) {
    auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, c.smooth);
    b->setScaleX(c.sx);
    b->setScaleY(c.sy);
    b->setX(c.x);
    b->setY(c.y);
    return b;
}

}  // namespace velmora::testing::trim
