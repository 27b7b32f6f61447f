#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

class BitmapData;
class BitmapFilter;
class DisplayObject;

// The GPU copy of an image, made and owned by the renderer.
class GpuTexture {
public:
    virtual ~GpuTexture() = default;
};

// Draws display objects and images into images (BitmapData::draw). The GL
// renderer installs one; without it, draw falls back to the CPU for images
// and for trees of bitmaps.
class BitmapDrawBackend {
public:
    virtual ~BitmapDrawBackend() = default;
    // source is either an object or an image. Returns false when it could not draw.
    virtual bool draw(BitmapData& target, const DisplayObject* sourceObject, const BitmapData* sourceImage,
                      const Matrix& matrix, const ColorTransform* colorTransform, BlendMode blendMode,
                      const Rectangle* clipRect, bool smoothing) = 0;
};

// An image of straight (unpremultiplied) 32-bit ARGB pixels, 0xAARRGGBB.
// An opaque image (transparent false) keeps every alpha at 0xFF. Every
// change of the pixels advances version(), so that the GPU copy can follow.
class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    static constexpr unsigned RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8;  // channels of copyChannel

    // A size below 1 is made 1 (and traced); fillColor is ARGB.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // PNG decoding; throws std::runtime_error naming `name` when the data is not a readable PNG.
    static std::shared_ptr<BitmapData> fromPNG(std::span<const std::uint8_t> bytes, const std::string& name);
    static std::shared_ptr<BitmapData> loadPNG(const std::string& path);
    // PNG encoding of a part of the image (clipped to it); empty when nothing is readable.
    std::vector<std::uint8_t> encodePNG(const Rectangle& rect) const;
    std::vector<std::uint8_t> encodePNG() const { return encodePNG(rect()); }
    bool savePNG(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return Rectangle(0, 0, width_, height_); }
    // False after dispose and disposeSoftwareBuffer: the pixels are gone.
    bool readable() const { return !pixels_.empty(); }
    bool disposed() const { return disposed_; }

    std::uint32_t getPixel(int x, int y) const;    // 0xRRGGBB, 0 outside
    std::uint32_t getPixel32(int x, int y) const;  // 0xAARRGGBB, 0 outside
    void setPixel(int x, int y, std::uint32_t rgb);  // keeps the alpha
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& rect, std::uint32_t argb);

    // Copies sourceRect of source to destPoint. With an alpha image, each
    // source alpha is multiplied by the alpha image's alpha at alphaPoint plus
    // the offset into sourceRect (0 outside it). mergeAlpha blends source over
    // destination; otherwise the pixels are replaced.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point& alphaPoint = {}, bool mergeAlpha = false);
    // Copies one channel (RED, GREEN, BLUE or ALPHA) into another.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     unsigned sourceChannel, unsigned destChannel);
    void applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     const BitmapFilter& filter);
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);
    // Tests (pixel & mask) op (threshold & mask) with op one of "<", "<=",
    // ">", ">=", "==", "!="; matching pixels become color, the others are
    // copied from source when copySource. Returns the number of matches.
    std::uint32_t threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            std::string_view operation, std::uint32_t threshold, std::uint32_t color = 0,
                            std::uint32_t mask = 0xFFFFFFFF, bool copySource = false);
    // Bytes A, R, G, B per pixel, rows top to bottom, of rect clipped to the image.
    std::vector<std::uint8_t> getPixels(const Rectangle& rect) const;
    // Writes pixels from bytes into rect (clipped); returns false (traced)
    // when the bytes run out before the rectangle is full.
    bool setPixels(const Rectangle& rect, std::span<const std::uint8_t> bytes);

    // Draws a display object (its own transform ignored, its children's
    // applied) or an image into this image through matrix.
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const BitmapData& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels and the GPU copy; the image is 0 x 0 afterwards.
    void dispose();
    // Frees only the CPU pixels; the GPU copy stays and is still drawn.
    void disposeSoftwareBuffer();
    void lock() { ++lockCount_; }
    void unlock() { if (lockCount_ > 0) --lockCount_; }
    bool locked() const { return lockCount_ > 0; }

    // Raw access to the straight ARGB pixels (row-major, width * height).
    const std::uint32_t* data() const { return pixels_.data(); }
    // Marks the pixels changed.
    std::uint32_t* mutableData() { touch(); return pixels_.data(); }
    std::uint64_t version() const { return version_; }
    // Marks the CPU pixels changed (after writing through mutableData's pointer later).
    void touch();

    GpuTexture* gpuTexture() const { return gpu_.get(); }
    // Dropping the GPU copy gives a new version: an image that lives on the
    // GPU only is no longer drawn, and a still frame showing it must change.
    void setGpuTexture(std::unique_ptr<GpuTexture> texture);
    // The CPU version that the GPU copy holds.
    std::uint64_t gpuVersion() const { return gpuVersion_; }
    void setGpuVersion(std::uint64_t v) { gpuVersion_ = v; }

    static void setDrawBackend(BitmapDrawBackend* backend);
    static BitmapDrawBackend* drawBackend();

private:
    bool clipCopy(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint, int& sx, int& sy,
                  int& dx, int& dy, int& w, int& h) const;
    void drawOnCpu(const BitmapData& source, const Matrix& m, const ColorTransform* ct, const Rectangle* clip,
                   bool smoothing, double alpha);
    void drawTreeOnCpu(const DisplayObject& obj, const Matrix& m, const ColorTransform* ct, const Rectangle* clip,
                       bool smoothing, double alpha, bool isRoot);
    std::uint32_t fixAlpha(std::uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }

    int width_;
    int height_;
    bool transparent_;
    bool disposed_ = false;
    int lockCount_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t version_;
    std::uint64_t gpuVersion_ = 0;
    std::unique_ptr<GpuTexture> gpu_;
    static BitmapDrawBackend* backend_;
};

}  // namespace platform::display
