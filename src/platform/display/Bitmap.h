/*
 * Places a shared image in the display tree. The image is held by shared_ptr, so several bitmaps
 * can show the same one, and an edit to it reaches all of them. Bounds and hit area are worked out
 * from the image at each call, so nothing here needs updating when its size changes.
 */
#pragma once
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

// A leaf that shows an image with its top-left corner at the origin.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::AUTO,
                    bool smoothing = false)
        : DisplayObject(DisplayKind::BITMAP), data_(std::move(data)), snapping_(snapping), smoothing_(smoothing) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> d) { data_ = std::move(d); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }
    PixelSnapping pixelSnapping() const { return snapping_; }
    void setPixelSnapping(PixelSnapping s) { snapping_ = s; }

    Rectangle contentBounds() const override {
        // A null image is allowed and gives the default Rectangle.
        return data_ ? Rectangle(0, 0, data_->width(), data_->height()) : Rectangle();
    }
    // Tests the whole rectangle, so a transparent pixel counts as a hit too.
    bool hitTestContent(double x, double y) const override { return contentBounds().contains(x, y); }

private:
    std::shared_ptr<BitmapData> data_;
    PixelSnapping snapping_;
    bool smoothing_;
};

}  // namespace platform::display
