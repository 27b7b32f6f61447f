/*
 * Converts colours between three double channels and bytes packed as 0xRRGGBB. The instance
 * methods scale a channel by 255 and round it without clamping, while the static functions that
 * take fractions clamp them first. The functions that change one byte go through replaceByte,
 * which leaves the other 24 bits, top byte included, as they were.
 */
#include "graphics/RGB.h"

#include <string>

#include "graphics/ColorRounding.h"

namespace velmora {

using colorint::clamp01;
using colorint::round;
using colorint::shl;

namespace {

// Only the low byte of the new value is used: 0x112233 with shift 8 and 0x1FF gives 0x11FF33. The
// masking is done unsigned, since a colour with its top bit set is a negative Int.
std::int32_t replaceByte(std::int32_t c, int shift, std::int32_t byte) {
    return colorint::bits((static_cast<std::uint32_t>(c) & ~(0xFFu << shift)) |
                          ((static_cast<std::uint32_t>(byte) & 0xFFu) << shift));
}

}  // namespace

void RGB::set(double r_, double g_, double b_) {
    r = r_;
    g = g_;
    b = b_;
}

void RGB::lerp(const RGB& to, RGB& result, double t) const {
    // Read everything first: result may be this or to.
    const double nr = r + (to.r - r) * t, ng = g + (to.g - g) * t, nb = b + (to.b - b) * t;
    result.set(nr, ng, nb);
}

std::int32_t RGB::getR8() const { return round(r * 255); }
std::int32_t RGB::getG8() const { return round(g * 255); }
std::int32_t RGB::getB8() const { return round(b * 255); }

// The OR also lets a negative channel reach its neighbours: a blue of -1 rounds to -255, or
// 0xFFFFFF01, and fills the red and green bytes with ones.
std::int32_t RGB::get24() const { return shl(getR8(), 16) | shl(getG8(), 8) | getB8(); }

void RGB::set24(std::int32_t r8, std::int32_t g8, std::int32_t b8) {
    r = (r8 & 0xFF) / 255.0;
    g = (g8 & 0xFF) / 255.0;
    b = (b8 & 0xFF) / 255.0;
}

RGB& RGB::copy(RGB& to) const {
    to.set(r, g, b);
    return to;
}

std::int32_t RGB::getR(std::int32_t c) { return (c >> 16) & 0xFF; }
std::int32_t RGB::getG(std::int32_t c) { return (c >> 8) & 0xFF; }
std::int32_t RGB::getB(std::int32_t c) { return c & 0xFF; }
double RGB::getRf(std::int32_t c) { return getR(c) / 255.0; }
double RGB::getGf(std::int32_t c) { return getG(c) / 255.0; }
double RGB::getBf(std::int32_t c) { return getB(c) / 255.0; }

std::int32_t RGB::setR(std::int32_t c, std::int32_t v) { return replaceByte(c, 16, v); }
std::int32_t RGB::setG(std::int32_t c, std::int32_t v) { return replaceByte(c, 8, v); }
std::int32_t RGB::setB(std::int32_t c, std::int32_t v) { return replaceByte(c, 0, v); }
std::int32_t RGB::setRf(std::int32_t c, double f) { return replaceByte(c, 16, round(clamp01(f) * 255)); }
std::int32_t RGB::setGf(std::int32_t c, double f) { return replaceByte(c, 8, round(clamp01(f) * 255)); }
std::int32_t RGB::setBf(std::int32_t c, double f) { return replaceByte(c, 0, round(clamp01(f) * 255)); }

std::int32_t RGB::setRGBi(std::int32_t r, std::int32_t g, std::int32_t b) {
    return shl(r & 0xFF, 16) | shl(g & 0xFF, 8) | (b & 0xFF);
}

// Clamping comes before the mask in setRGBi, which would wrap: 1.5 gives 255 here, while an
// unclamped 383 would be cut to 127.
std::int32_t RGB::setRGBf(double r, double g, double b) {
    return setRGBi(round(clamp01(r) * 255), round(clamp01(g) * 255), round(clamp01(b) * 255));
}

std::string RGB::toString() const {
    return "RGB(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
}

}  // namespace velmora
