#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {

// A filter that display objects carry in their filter list and that
// BitmapData.applyFilter runs on the CPU.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
    // Filters one straight ARGB pixel.
    virtual std::uint32_t applyToPixel(std::uint32_t argb) const = 0;
};

using FilterList = std::vector<std::shared_ptr<BitmapFilter>>;

}  // namespace platform::display
