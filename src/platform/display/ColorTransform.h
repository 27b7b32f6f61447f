#pragma once
#include <cstdint>

namespace platform::display {

// Per-channel multipliers and offsets (offsets in 0..255 units), applied to
// straight (unpremultiplied) colours.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0, double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    bool isIdentity() const;
    // this = this followed by second.
    void concat(const ColorTransform& second);
    // Sets the offsets to the RGB colour and the RGB multipliers to 0.
    void setColor(std::uint32_t rgb);
    std::uint32_t color() const;
    // Applies the transform to one straight ARGB pixel, clamping each channel.
    std::uint32_t apply(std::uint32_t argb) const;
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform::display
