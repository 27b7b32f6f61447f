/*
 * Scales and shifts colour channels one by one, and merges two such transforms into one. Values
 * stay unclamped doubles in the fields and become 0..255 only when a pixel or colour is packed.
 */
#include "platform/display/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {
std::uint32_t channel(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    // Drops the fraction: 127.5 becomes 127.
    return static_cast<std::uint32_t>(v);
}
}  // namespace

bool ColorTransform::isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets pass through the second multiplier: x2 +10 followed by x0.5 +20 gives x1 +25, so 100
    // becomes 125. Nothing is clamped between the two steps, so 200 gives 225, while two separate
    // apply calls give 147.
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

void ColorTransform::setColor(std::uint32_t rgb) {
    // The alpha multiplier and offset are left as they were.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

std::uint32_t ColorTransform::color() const {
    return (channel(redOffset) << 16) | (channel(greenOffset) << 8) | channel(blueOffset);
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (channel(a * alphaMultiplier + alphaOffset) << 24) | (channel(r * redMultiplier + redOffset) << 16) |
           (channel(g * greenMultiplier + greenOffset) << 8) | channel(b * blueMultiplier + blueOffset);
}

}  // namespace platform::display
