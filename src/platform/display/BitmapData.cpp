/*
 * Edits pictures held as 0xAARRGGBB words with straight alpha, and converts them to and from PNG.
 * The CPU pixels can be released while a GPU texture stays; the empty pixel buffer then makes the
 * CPU operations give up. Operations that copy between images share one clipping step, which
 * yields matching whole-pixel ranges in both. Draws are offered first to a static backend and fall
 * back to resampling on the CPU. Pixel edits end in touch(), whose new version number shows that
 * copies made at an older version are stale.
 */
#include "platform/display/BitmapData.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

BitmapDrawBackend* BitmapData::backend_ = nullptr;

namespace {

std::uint64_t nextVersion() {
    // One counter serves all images, so two images never get the same number from it, and 0 is
    // never handed out.
    static std::uint64_t counter = 0;
    return ++counter;
}

inline std::uint32_t A(std::uint32_t p) { return p >> 24; }
inline std::uint32_t R(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t G(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t B(std::uint32_t p) { return p & 0xFF; }

// Straight-alpha source over destination.
std::uint32_t blendOver(std::uint32_t src, std::uint32_t dst) {
    std::uint32_t sa = A(src);
    if (sa == 255) return src;
    // Besides being a shortcut, this keeps oa above zero: with both alphas at 0 the division below
    // would be by zero.
    if (sa == 0) return dst;
    std::uint32_t da = A(dst);
    // The destination counts only where the source lets it through. 0x80FF0000 over 0xFF0000FF
    // gives fs = 0.502, fd = 0.498 and oa = 1, so red is 128, blue 127 and the result 0xFF80007F.
    double fs = sa / 255.0, fd = da / 255.0 * (1 - fs);
    double oa = fs + fd;
    auto ch = [&](std::uint32_t s, std::uint32_t d) {
        return static_cast<std::uint32_t>(std::lround((s * fs + d * fd) / oa));
    };
    std::uint32_t outA = static_cast<std::uint32_t>(std::lround(oa * 255));
    return (outA << 24) | (ch(R(src), R(dst)) << 16) | (ch(G(src), G(dst)) << 8) | ch(B(src), B(dst));
}

std::uint32_t withAlpha(std::uint32_t p, std::uint32_t a) { return (p & 0xFFFFFF) | (a << 24); }

// After a draw on the GPU: a readable image was read back (its version moved
// with its pixels); one kept only on the GPU changed there, so it takes a new
// version, one its GPU copy already holds.
void drawnOnGpu(BitmapData& image) {
    if (image.readable() || image.disposed()) return;
    // The order matters: the GPU copy must be marked with the new version. Marked first, it would
    // look older than the image although it holds the latest drawing.
    image.touch();
    image.setGpuVersion(image.version());
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent), version_(nextVersion()) {
    // Every new image gets at least one pixel, which lets an empty pixels_ stand for an image
    // without readable pixels.
    if (width_ < 1 || height_ < 1) {
        trace("BitmapData of " + std::to_string(width) + " x " + std::to_string(height) + " pixels: made 1 x 1 instead");
        width_ = std::max(width_, 1);
        height_ = std::max(height_, 1);
    }
    pixels_.assign(static_cast<std::size_t>(width_) * height_, fixAlpha(fillColor));
}

BitmapData::~BitmapData() = default;

void BitmapData::touch() { version_ = nextVersion(); }

void BitmapData::setGpuTexture(std::unique_ptr<GpuTexture> texture) {
    // Must be worked out before the move, which overwrites gpu_ and empties `texture`. Only going
    // from a texture to none takes a new version; swapping one texture for another does not.
    const bool dropped = gpu_ && !texture;
    gpu_ = std::move(texture);
    if (dropped) touch();
}

// The backend is shared by all images and kept as a plain pointer, so it must outlive its use here
// or be replaced with null first.
void BitmapData::setDrawBackend(BitmapDrawBackend* backend) { backend_ = backend; }
BitmapDrawBackend* BitmapData::drawBackend() { return backend_; }

// Drops the alpha, so a place outside the image cannot be told from a black pixel.
std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The row is widened before multiplying, so that the index of a large image is not computed in
    // int.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // Keeps the alpha already stored: 0x80112233 set to 0x445566 becomes 0x80445566.
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    touch();
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = fixAlpha(argb);
    touch();
}

void BitmapData::fillRect(const Rectangle& rect, std::uint32_t argb) {
    if (pixels_.empty()) return;
    Rectangle r = rect.intersection(this->rect());
    if (r.isEmpty()) return;
    // Rounds outward, so partly covered pixels are filled whole: x = 1.2 with width 2 ends at 3.2
    // and fills columns 1 to 3. The intersection above keeps the result inside the image.
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    std::uint32_t c = fixAlpha(argb);
    for (int y = y0; y < y1; ++y) std::fill_n(&pixels_[static_cast<std::size_t>(y) * width_ + x0], x1 - x0, c);
    touch();
}

// Whole pixels of a copy's rectangle and place, in a range no clipping
// below can overflow (a place beyond any bitmap copies nothing either way).
static long long wholePixels(double v) {
    constexpr double far = 1e15;
    // Widths and heights are floored too, so a width of 2.7 copies 2 columns, unlike the outward
    // rounding of fillRect. NaN would pass through clamp and make the cast undefined, so clipCopy
    // rejects it before calling this.
    return static_cast<long long>(std::floor(std::clamp(v, -far, far)));
}

bool BitmapData::clipCopy(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint, int& sx,
                          int& sy, int& dx, int& dy, int& w, int& h) const {
    // The results stay zero whenever false is returned, which means that there is nothing to copy.
    sx = sy = dx = dy = w = h = 0;
    const double given[] = {sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height, destPoint.x, destPoint.y};
    for (double v : given)
        if (std::isnan(v)) return false;
    long long lsx = wholePixels(sourceRect.x), lsy = wholePixels(sourceRect.y);
    long long lw = wholePixels(sourceRect.width), lh = wholePixels(sourceRect.height);
    long long ldx = wholePixels(destPoint.x), ldy = wholePixels(destPoint.y);
    // Clip against the source.
    if (lsx < 0) { lw += lsx; ldx -= lsx; lsx = 0; }
    // Cutting rows off the top of the source moves the destination down by as many, so the
    // remaining pixels land where they would have without clipping.
    if (lsy < 0) { lh += lsy; ldy -= lsy; lsy = 0; }
    lw = std::min(lw, static_cast<long long>(source.width_) - lsx);
    lh = std::min(lh, static_cast<long long>(source.height_) - lsy);
    // Clip against the destination.
    if (ldx < 0) { lw += ldx; lsx -= ldx; ldx = 0; }
    // The source start grows by exactly what the height loses, so the far source edge stays put
    // and the clip against the source still holds.
    if (ldy < 0) { lh += ldy; lsy -= ldy; ldy = 0; }
    // For example, a 10 wide source and an 8 wide destination, with source x = -2, width 6 and
    // destination x = 5: the source clip leaves width 4 going to x = 7, and this leaves 1 column,
    // from source 0 to destination 7.
    lw = std::min(lw, static_cast<long long>(width_) - ldx);
    lh = std::min(lh, static_cast<long long>(height_) - ldy);
    // Has to come before the casts: when nothing is left, the starts may still be far outside the
    // range of int.
    if (lw <= 0 || lh <= 0) return false;
    // Inside both bitmaps now: every value fits an int.
    sx = static_cast<int>(lsx);
    sy = static_cast<int>(lsy);
    dx = static_cast<int>(ldx);
    dy = static_cast<int>(ldy);
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point& alphaPoint, bool mergeAlpha) {
    if (pixels_.empty() || source.pixels_.empty()) {
        trace("copyPixels on an unreadable image: nothing copied");
        return;
    }
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source, sourceRect, destPoint, sx, sy, dx, dy, w, h)) return;
    // Offsets into the alpha image: alphaPoint corresponds to sourceRect's corner.
    int ax0 = static_cast<int>(std::floor(alphaPoint.x)) + (sx - static_cast<int>(std::floor(sourceRect.x)));
    // The bracket is the number of rows clipping removed at the top. With sourceRect.y = 0 and a
    // destination y of -3, sy is 3, so an alphaPoint.y of 10 starts reading at row 13.
    int ay0 = static_cast<int>(std::floor(alphaPoint.y)) + (sy - static_cast<int>(std::floor(sourceRect.y)));
    // An alpha image that cannot be read counts as fully transparent instead of being ignored.
    // Places outside a readable one act the same way, because getPixel32 returns 0 there.
    bool alphaReadable = alphaBitmap && !alphaBitmap->pixels_.empty();
    // Copying an image onto itself with overlap needs a snapshot of the source.
    std::vector<std::uint32_t> copy;
    const std::uint32_t* src = source.pixels_.data();
    if (&source == this) {
        copy = pixels_;
        src = copy.data();
    }
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = src + static_cast<std::size_t>(sy + y) * source.width_ + sx;
        std::uint32_t* d = &pixels_[static_cast<std::size_t>(dy + y) * width_ + dx];
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = s[x];
            // The stored alpha of an opaque image is not relied on; its pixels count as 255.
            if (!source.transparent_) p |= 0xFF000000u;
            if (alphaBitmap) {
                std::uint32_t ma = alphaReadable ? A(alphaBitmap->getPixel32(ax0 + x, ay0 + y)) : 0;
                // Adding 127 rounds to the nearest value: alphas 128 and 129 give 16639 / 255 =
                // 65, where the exact product is 64.75. A mask of 255 leaves the alpha as it was.
                p = withAlpha(p, (A(p) * ma + 127) / 255);
            }
            d[x] = fixAlpha(mergeAlpha ? blendOver(p, d[x]) : p);
        }
    }
    touch();
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             unsigned sourceChannel, unsigned destChannel) {
    auto shiftOf = [](unsigned ch) -> int {
        switch (ch) {
            case RED: return 16;
            case GREEN: return 8;
            case BLUE: return 0;
            case ALPHA: return 24;
            // Anything but one of the four named channels is refused by the caller below, before a
            // pixel is touched.
            default: return -1;
        }
    };
    int ss = shiftOf(sourceChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) {
        trace("copyChannel with an unknown channel: nothing copied");
        return;
    }
    if (pixels_.empty() || source.pixels_.empty()) return;
    if (ds == 24 && !transparent_) return;  // an opaque image keeps its alpha
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source, sourceRect, destPoint, sx, sy, dx, dy, w, h)) return;
    std::vector<std::uint32_t> copy;
    const std::uint32_t* src = source.pixels_.data();
    // Without the snapshot, an overlapping copy within one image would read pixels this loop has
    // already changed.
    if (&source == this) {
        copy = pixels_;
        src = copy.data();
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = (src[static_cast<std::size_t>(sy + y) * source.width_ + sx + x] >> ss) & 0xFF;
            if (ss == 24 && !source.transparent_) v = 0xFF;
            auto& d = pixels_[static_cast<std::size_t>(dy + y) * width_ + dx + x];
            // Clears the target byte and puts the value there. Green to red, from 0xFF123456 into
            // 0xFFAABBCC: v is 0x34 and the result 0xFF34BBCC.
            d = (d & ~(0xFFu << ds)) | (v << ds);
        }
    touch();
}

void BitmapData::applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             const BitmapFilter& filter) {
    if (pixels_.empty() || source.pixels_.empty()) {
        trace("applyFilter on an unreadable image: nothing filtered");
        return;
    }
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source, sourceRect, destPoint, sx, sy, dx, dy, w, h)) return;
    std::vector<std::uint32_t> copy;
    const std::uint32_t* src = source.pixels_.data();
    if (&source == this) {
        copy = pixels_;
        src = copy.data();
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[static_cast<std::size_t>(sy + y) * source.width_ + sx + x];
            if (!source.transparent_) p |= 0xFF000000u;
            // The filter sees one pixel at a time and never its neighbours. Its result replaces
            // the destination pixel without blending.
            pixels_[static_cast<std::size_t>(dy + y) * width_ + dx + x] = fixAlpha(filter.applyToPixel(p));
        }
    touch();
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& ct) {
    if (pixels_.empty()) return;
    Rectangle r = rect.intersection(this->rect());
    if (r.isEmpty()) return;
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    // Each pixel depends only on itself, so the work is done in place without a snapshot.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            p = fixAlpha(ct.apply(p));
        }
    touch();
}

std::uint32_t BitmapData::threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                                    std::string_view op, std::uint32_t thresholdValue, std::uint32_t color,
                                    std::uint32_t mask, bool copySource) {
    // Decoded once, before the loops, so that no string is compared per pixel.
    int opIndex = op == "<" ? 0 : op == "<=" ? 1 : op == ">" ? 2 : op == ">=" ? 3 : op == "==" ? 4 : op == "!=" ? 5 : -1;
    if (opIndex < 0) {
        trace("threshold with the unknown operation \"" + std::string(op) + "\": nothing changed");
        return 0;
    }
    if (pixels_.empty() || source.pixels_.empty()) return 0;
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source, sourceRect, destPoint, sx, sy, dx, dy, w, h)) return 0;
    std::vector<std::uint32_t> copy;
    const std::uint32_t* src = source.pixels_.data();
    if (&source == this) {
        copy = pixels_;
        src = copy.data();
    }
    // Both sides are masked, so bits outside the mask never decide. With mask 0xFF, threshold 0x80
    // and "<", the pixel 0xFF123456 compares 0x56 with 0x80 and is hit.
    std::uint32_t t = thresholdValue & mask, count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[static_cast<std::size_t>(sy + y) * source.width_ + sx + x];
            if (!source.transparent_) p |= 0xFF000000u;
            // The masked word is compared as one unsigned number, so with several channels in the
            // mask the highest one weighs most.
            std::uint32_t v = p & mask;
            bool hit = false;
            switch (opIndex) {
                case 0: hit = v < t; break;
                case 1: hit = v <= t; break;
                case 2: hit = v > t; break;
                case 3: hit = v >= t; break;
                case 4: hit = v == t; break;
                default: hit = v != t; break;
            }
            auto& d = pixels_[static_cast<std::size_t>(dy + y) * width_ + dx + x];
            if (hit) {
                d = fixAlpha(color);
                ++count;
            } else if (copySource) {
                // Without copySource, a pixel that fails the test leaves the destination as it
                // was.
                d = fixAlpha(p);
            }
        }
    touch();
    return count;
}

std::vector<std::uint8_t> BitmapData::getPixels(const Rectangle& rect) const {
    std::vector<std::uint8_t> out;
    if (pixels_.empty()) return out;
    Rectangle r = rect.intersection(this->rect());
    if (r.isEmpty()) return out;
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    // Only the part inside the image is returned, four bytes a pixel, row by row: a 3 x 2
    // rectangle with one column outside gives 2 x 2 x 4 = 16 bytes.
    out.reserve(static_cast<std::size_t>(x1 - x0) * (y1 - y0) * 4);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            out.push_back(static_cast<std::uint8_t>(A(p)));
            out.push_back(static_cast<std::uint8_t>(R(p)));
            out.push_back(static_cast<std::uint8_t>(G(p)));
            out.push_back(static_cast<std::uint8_t>(B(p)));
        }
    return out;
}

bool BitmapData::setPixels(const Rectangle& rect, std::span<const std::uint8_t> bytes) {
    if (pixels_.empty()) {
        trace("setPixels on an unreadable image: nothing written");
        return false;
    }
    Rectangle r = rect.intersection(this->rect());
    // Having nothing to write counts as success, even with no bytes given.
    if (r.isEmpty()) return true;
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    // Bytes are taken for the clipped area only, in the order getPixels writes them, so data read
    // with a rectangle fits the same rectangle on an image of the same size. Bytes left over are
    // ignored.
    std::size_t i = 0;
    bool complete = true;
    for (int y = y0; y < y1 && complete; ++y)
        for (int x = x0; x < x1; ++x) {
            // One to three bytes at the end do not make a pixel and are not used.
            if (i + 4 > bytes.size()) {
                complete = false;
                break;
            }
            std::uint32_t p = (std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
                              (std::uint32_t(bytes[i + 2]) << 8) | bytes[i + 3];
            pixels_[static_cast<std::size_t>(y) * width_ + x] = fixAlpha(p);
            i += 4;
        }
    // Needed for short input too, since the pixels before the shortage have been written.
    touch();
    if (!complete)
        trace("setPixels: " + std::to_string(bytes.size()) + " bytes do not fill the rectangle " + rect.toString() +
              "; the rest is unchanged");
    return complete;
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // A disposed image is 0 x 0; raising the sides here keeps the constructor from tracing a bad
    // size. The GPU texture is not carried over to the copy.
    auto c = std::make_shared<BitmapData>(std::max(width_, 1), std::max(height_, 1), transparent_, 0);
    if (pixels_.empty()) {
        trace("clone of an unreadable image: a blank copy");
        return c;
    }
    c->pixels_ = pixels_;
    c->touch();
    return c;
}

void BitmapData::dispose() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    gpu_.reset();
    // With no width or height, later reads and clips find nothing inside the image.
    width_ = height_ = 0;
    disposed_ = true;
    touch();
}

void BitmapData::disposeSoftwareBuffer() {
    // Size, texture and version stay as they are: the picture has not changed, so a GPU copy made
    // at this version remains current.
    pixels_.clear();
    pixels_.shrink_to_fit();
}

// ---- drawing ---------------------------------------------------------------

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix, const ColorTransform* ct, BlendMode blendMode,
                      const Rectangle* clipRect, bool smoothing) {
    Matrix m = matrix ? *matrix : Matrix();
    // Asked before the check for pixels, because an image kept only on the GPU can still be drawn
    // into. A false result means that the CPU has to do it.
    if (backend_ && backend_->draw(*this, &source, nullptr, m, ct, blendMode, clipRect, smoothing)) {
        drawnOnGpu(*this);
        return;
    }
    if (pixels_.empty()) {
        trace("draw into an unreadable image: nothing drawn");
        return;
    }
    if (blendMode != BlendMode::NORMAL) trace("draw without a renderer: the blend mode is drawn as normal");
    // As the root, the source is placed by m alone: its own position, alpha and visibility do not
    // count, while those of its descendants do.
    drawTreeOnCpu(source, m, ct, clipRect, smoothing, 1.0, true);
}

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* ct, BlendMode blendMode,
                      const Rectangle* clipRect, bool smoothing) {
    Matrix m = matrix ? *matrix : Matrix();
    if (backend_ && backend_->draw(*this, nullptr, &source, m, ct, blendMode, clipRect, smoothing)) {
        drawnOnGpu(*this);
        return;
    }
    // Checked only after the backend has declined, since the backend may manage without CPU pixels
    // in either image.
    if (pixels_.empty() || source.pixels_.empty()) {
        trace("draw with an unreadable image: nothing drawn");
        return;
    }
    if (blendMode != BlendMode::NORMAL) trace("draw without a renderer: the blend mode is drawn as normal");
    drawOnCpu(source, m, ct, clipRect, smoothing, 1.0);
}

void BitmapData::drawTreeOnCpu(const DisplayObject& obj, const Matrix& m, const ColorTransform* ct,
                               const Rectangle* clip, bool smoothing, double alpha, bool isRoot) {
    // The CPU path knows only bitmaps; vector drawing and tile maps need the renderer.
    if (!isRoot && (!obj.visible() || obj.isMask())) return;
    // Alpha multiplies down the tree: 0.5 inside a container of 0.5 draws at 0.25. A hidden object
    // or mask has already returned above, so its children are skipped with it.
    double a = isRoot ? alpha : alpha * obj.alpha();
    if (obj.kind() == DisplayKind::BITMAP) {
        // The cast relies on kind(), which the Bitmap constructor sets to BITMAP.
        const auto& bmp = static_cast<const Bitmap&>(obj);
        if (bmp.bitmapData() && bmp.bitmapData()->readable())
            drawOnCpu(*bmp.bitmapData(), m, ct, clip, smoothing || bmp.smoothing(), a);
    } else if (obj.kind() == DisplayKind::SHAPE || obj.kind() == DisplayKind::TILEMAP ||
               (obj.kind() == DisplayKind::SPRITE && !obj.contentBounds().isEmpty())) {
        // Only the object's own drawing is left out; its children are still visited below.
        trace("draw without a renderer: vector drawing and tile maps are left out");
    }
    if (obj.isContainer()) {
        for (const auto& c : static_cast<const DisplayObjectContainer&>(obj).children()) {
            Matrix cm = c->contentToParent();
            // The child's transform applies first, then the parent's. The clip is passed on
            // unchanged because it is in this image's coordinates. Children come after the
            // object's own content and so cover it.
            cm.concat(m);
            drawTreeOnCpu(*c, cm, ct, clip, smoothing, a, false);
        }
    }
}

void BitmapData::drawOnCpu(const BitmapData& source, const Matrix& m, const ColorTransform* ct, const Rectangle* clip,
                           bool smoothing, double alpha) {
    if (&source == this) {
        // Reads from a copy, because the loop would otherwise sample pixels it had already drawn.
        // The second call has a different source, so it does not come back here.
        auto copy = clone();
        drawOnCpu(*copy, m, ct, clip, smoothing, alpha);
        return;
    }
    Rectangle area = m.transformRect(source.rect()).intersection(rect());
    if (clip) area = area.intersection(*clip);
    // A matrix that flattens the source, such as a scale of 0, has no inverse and draws nothing.
    if (area.isEmpty() || !m.isInvertible()) return;
    Matrix inv = m.inverted();
    int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
    int x1 = static_cast<int>(std::ceil(area.right())), y1 = static_cast<int>(std::ceil(area.bottom()));
    const int sw = source.width_, sh = source.height_;
    auto texel = [&](int x, int y) -> std::uint32_t {
        std::uint32_t p = source.pixels_[static_cast<std::size_t>(std::clamp(y, 0, sh - 1)) * sw + std::clamp(x, 0, sw - 1)];
        return source.transparent_ ? p : (p | 0xFF000000u);
    };
    // Walks the destination and looks each pixel up in the source, so enlarging leaves no holes.
    // At scale 2, destination column 3 has its centre at 3.5, which maps to 1.75 and takes source
    // column 1.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Point s = inv.transformPoint({x + 0.5, y + 0.5});  // pixel centres
            // The area is a bounding box, so under rotation its corners fall outside the source.
            if (s.x < 0 || s.y < 0 || s.x >= sw || s.y >= sh) continue;
            std::uint32_t p;
            if (!smoothing) {
                p = texel(static_cast<int>(s.x), static_cast<int>(s.y));
            } else {
                // Bilinear on premultiplied values, clamped at the edges.
                double fx = s.x - 0.5, fy = s.y - 0.5;
                // s.x = 1.75 gives fx = 1.25, so column 1 weighs 0.75 and column 2 weighs 0.25. It
                // must be floor and not a plain cast: s.x = 0.25 gives -0.25, which belongs to
                // column -1, and texel clamps that to 0.
                int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                double tx = fx - ix, ty = fy - iy;
                double acc[4] = {0, 0, 0, 0};
                const std::uint32_t q[4] = {texel(ix, iy), texel(ix + 1, iy), texel(ix, iy + 1), texel(ix + 1, iy + 1)};
                const double wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                for (int k = 0; k < 4; ++k) {
                    // Colours are weighted by their alpha so that the hidden colour of transparent
                    // pixels does not bleed into the edges.
                    double pa = A(q[k]) / 255.0;
                    acc[0] += wgt[k] * A(q[k]);
                    acc[1] += wgt[k] * R(q[k]) * pa;
                    acc[2] += wgt[k] * G(q[k]) * pa;
                    acc[3] += wgt[k] * B(q[k]) * pa;
                }
                double oa = acc[0] / 255.0;
                // Dividing by oa returns to straight alpha. Half opaque red and half transparent
                // sums to 127.5 for both alpha and red, giving alpha 128 and red 255. A zero oa
                // gives black instead of a division by zero.
                auto c = [&](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(oa > 0 ? v / oa : 0), 0L, 255L)); };
                p = (static_cast<std::uint32_t>(std::clamp(std::lround(acc[0]), 0L, 255L)) << 24) | (c(acc[1]) << 16) |
                    (c(acc[2]) << 8) | c(acc[3]);
            }
            if (ct) p = ct->apply(p);
            // Comes after the colour transform, so the tree's alpha scales the alpha that the
            // transform produced.
            if (alpha < 1) p = withAlpha(p, static_cast<std::uint32_t>(std::lround(A(p) * alpha)));
            auto& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
            d = fixAlpha(blendOver(p, d));
        }
    touch();
}

// ---- PNG -------------------------------------------------------------------

std::shared_ptr<BitmapData> BitmapData::fromPNG(std::span<const std::uint8_t> bytes, const std::string& name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface expects a zeroed structure with the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(name + ": not a readable PNG image (" + image.message + ")");
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    // The sides are checked before any pixels are allocated, which caps the image at 16384 x 16384
    // x 4 bytes, or 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        throw std::runtime_error(name + ": PNG image of unusable size " + std::to_string(image.width) + " x " +
                                 std::to_string(image.height));
    }
    // Made transparent even when the file has no alpha channel.
    auto bd = std::make_shared<BitmapData>(static_cast<int>(image.width), static_cast<int>(image.height), true, 0);
    const auto corrupt = [&] {
        std::string msg = image.message;
        png_image_free(&image);
        return std::runtime_error(name + ": corrupt PNG image (" + msg + ")");
    };
    std::uint32_t* dst = bd->mutableData();
    if constexpr (std::endian::native == std::endian::little) {
        // B, G, R, A bytes are the 0xAARRGGBB words themselves here: decoded
        // in place, without a second buffer and a pass over it.
        if (!png_image_finish_read(&image, nullptr, dst, 0, nullptr)) throw corrupt();
        return bd;
    }
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) throw corrupt();
    for (std::size_t i = 0; i < bd->pixels_.size(); ++i) {
        const std::uint8_t* p = &buffer[i * 4];
        // Builds the word by value, whatever the machine's byte order: bytes 10 20 30 FF
        // (hexadecimal) become 0xFF302010.
        dst[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    return bd;
}

std::shared_ptr<BitmapData> BitmapData::loadPNG(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": the image file cannot be opened");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromPNG(bytes, path);
}

std::vector<std::uint8_t> BitmapData::encodePNG(const Rectangle& area) const {
    std::vector<std::uint8_t> out;
    if (pixels_.empty()) return out;
    Rectangle r = area.intersection(rect());
    if (r.isEmpty()) return out;
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int w = static_cast<int>(std::ceil(r.right())) - x0, h = static_cast<int>(std::ceil(r.bottom())) - y0;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixels_[static_cast<std::size_t>(y0 + y) * width_ + x0 + x];
            std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            q[0] = static_cast<std::uint8_t>(R(p));
            q[1] = static_cast<std::uint8_t>(G(p));
            q[2] = static_cast<std::uint8_t>(B(p));
            // An opaque image is written with full alpha whatever its pixels hold.
            q[3] = static_cast<std::uint8_t>(transparent_ ? A(p) : 255);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size; the second one writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        trace(std::string("PNG encoding failed: ") + image.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        trace(std::string("PNG encoding failed: ") + image.message);
        out.clear();
        return out;
    }
    // The second call sets size to the bytes really written, so the vector is cut to match.
    out.resize(size);
    return out;
}

bool BitmapData::savePNG(const std::string& path) const {
    auto bytes = encodePNG();
    // Encoding comes before opening the file, so an image that yields no data does not truncate an
    // existing file.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        trace(path + ": cannot write the PNG file");
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace platform::display
