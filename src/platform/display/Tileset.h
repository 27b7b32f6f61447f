#pragma once
#include <memory>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// An image and the source rectangles of its tiles, numbered from 0 in the
// order they are added.
class Tileset {
public:
    explicit Tileset(std::shared_ptr<BitmapData> bitmapData, std::vector<Rectangle> rects = {})
        : bitmapData_(std::move(bitmapData)), rects_(std::move(rects)) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    void setBitmapData(std::shared_ptr<BitmapData> d) { bitmapData_ = std::move(d); }
    // Returns the new rectangle's id.
    int addRect(const Rectangle& rect) {
        rects_.push_back(rect);
        return static_cast<int>(rects_.size()) - 1;
    }
    bool hasRect(int id) const { return id >= 0 && id < numRects(); }
    // Null for an unknown id.
    const Rectangle* getRect(int id) const { return hasRect(id) ? &rects_[id] : nullptr; }
    int numRects() const { return static_cast<int>(rects_.size()); }
    const std::vector<Rectangle>& rects() const { return rects_; }

private:
    std::shared_ptr<BitmapData> bitmapData_;
    std::vector<Rectangle> rects_;
};

}  // namespace platform::display
