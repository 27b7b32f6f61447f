/*
 * Redraws the scene as square blocks while a tween changes the block size. start puts a bitmap of
 * displayImg on the transition layer and starts the tween, whose end completes the effect. Each
 * draw reads the tween, captures the scene into srcImg and has pixelate write the blocks into
 * displayImg. Before start and after cleanup there is no bitmap, and draw does nothing.
 */
#include "graphics/transitions/PixelizeTransition.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "utils/motion/Easing.h"

namespace velmora {
namespace {

// A block of 0 or fewer pixels would never advance across the picture.
int atLeastOne(int size, const char* which) {
    if (size >= 1) return size;
    platform::trace(std::string("PixelizeTransition: ") + which + " pixel size " + std::to_string(size) + "; using 1");
    return 1;
}

}  // namespace

PixelizeTransition::PixelizeTransition(double seconds, int begin, int end)
    : Transition(seconds), beginPixelSize(atLeastOne(begin, "first")), endPixelSize(atLeastOne(end, "last")) {}

PixelizeTransition::~PixelizeTransition() { cleanup(); }

void PixelizeTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its pictures
    capture_.restart();
    // Both pictures keep their CPU pixels (no onGpu), because pixelate reads one and writes the
    // other directly.
    srcImg = SceneCapture::newImage();
    displayImg = SceneCapture::newImage();
    pixelRect = platform::display::Rectangle(0, 0, 0, 0);
    displayBitmap = std::make_shared<platform::display::Bitmap>(displayImg);
    TransitionLayer::add(displayBitmap);
    pixelSizeTween = std::make_shared<TweenFloat>();
    pixelSizeTween->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    pixelSizeTween->tween(beginPixelSize, endPixelSize, Easing::linear, durationMs());
}

void PixelizeTransition::draw(platform::display::Graphics*) {
    if (!displayBitmap || !pixelSizeTween) return;
    // The tweened size is truncated, so 2.9 gives blocks of 2 and all values below 2 show the
    // plain scene.
    const int p = std::max(1, static_cast<int>(pixelSizeTween->value));
    if (p == 1) {
        // Blocks of one pixel are the scene itself, so it goes straight into the shown image and
        // srcImg is not needed.
        capture_.scene(*displayImg);
        return;
    }
    // Without a capture, displayImg keeps what it last held.
    if (!capture_.scene(*srcImg)) return;
    pixelate(*srcImg, *displayImg, p);
}

void PixelizeTransition::pixelate(const platform::display::BitmapData& from, platform::display::BitmapData& to, int p) {
    const int w = std::min(from.width(), to.width());
    const int h = std::min(from.height(), to.height());
    if (p < 1) {
        platform::trace("PixelizeTransition.pixelate refused: a block of " + std::to_string(p) + " pixels");
        return;
    }
    if (w < 1 || h < 1 || !from.readable() || !to.readable()) return;
    const double size = p;
    // Rounding up makes the blocks cover the whole picture, and half of the excess hangs over each
    // side. For w = 100 and p = 15: c = 7, xOverflow = 105 - 100 = 5, and the first block starts
    // at x = -2.5.
    c = static_cast<int>(std::ceil(w / size));
    r = static_cast<int>(std::ceil(h / size));
    xOverflow = static_cast<int>(size * c - w);
    yOverflow = static_cast<int>(size * r - h);
    pixelRect = platform::display::Rectangle(-xOverflow * 0.5, -yOverflow * 0.5, size, size);
    halfSize = static_cast<int>(size * 0.5);

    // The picture is read once through its pixels and each block filled row
    // by row, clipped to the picture.
    const std::uint32_t* src = from.data();
    const int srcStride = from.width();
    std::uint32_t* dst = to.mutableData();
    const int dstStride = to.width();
    for (int row = 0; row < r; ++row) {
        const int y0 = std::max(0, static_cast<int>(pixelRect.y));
        const int y1 = std::min(h, static_cast<int>(pixelRect.y + pixelRect.height));
        for (int col = 0; col < c; ++col) {
            const int sx = static_cast<int>(pixelRect.x + halfSize);
            const int sy = static_cast<int>(pixelRect.y + halfSize);
            const std::uint32_t colour =
                (sx >= 0 && sy >= 0 && sx < w && sy < h) ? src[static_cast<std::size_t>(sy) * srcStride + sx] : 0u;
            // Neighbouring blocks truncate the same edge value, so they meet without gap or
            // overlap: with the first block at -2.5 and a size of 15, it fills columns 0 to 11 and
            // the next one 12 to 26.
            const int x0 = std::max(0, static_cast<int>(pixelRect.x));
            const int x1 = std::min(w, static_cast<int>(pixelRect.x + pixelRect.width));
            for (int y = y0; y < y1 && x0 < x1; ++y) {
                std::uint32_t* line = dst + static_cast<std::size_t>(y) * dstStride;
                std::fill(line + x0, line + x1, colour);
            }
            pixelRect.x += size;
        }
        // Each row begins again at the left overhang, since the column loop has moved x past the
        // right edge.
        pixelRect.x = -xOverflow * 0.5;
        pixelRect.y += size;
    }
}

void PixelizeTransition::cleanup() {
    if (displayBitmap) TransitionLayer::remove(*displayBitmap);
    displayBitmap = nullptr;
    srcImg = nullptr;
    displayImg = nullptr;
}

}  // namespace velmora
