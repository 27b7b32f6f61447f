/*
 * Converts colours between four floating-point channels and one packed 32-bit integer, and
 * replaces single channels of a packed value. The instance methods work on the channels, the
 * static ones on packed values, and toARGB leads from packed to channels. Part of the red, green
 * and blue work is passed on to RGB. Bit operations run on unsigned values, which keeps an alpha
 * of 128 or more from causing signed shifts.
 */
#include "graphics/ARGB.h"

#include <string>

#include "graphics/ColorRounding.h"
#include "graphics/RGB.h"

namespace velmora {

using colorint::bits;
using colorint::clamp01;
using colorint::round;
using colorint::shl;
using colorint::ushr;

namespace {

std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

void ARGB::set(double a_, double r_, double g_, double b_) {
    a = a_;
    r = r_;
    g = g_;
    b = b_;
}

void ARGB::lerp(const ARGB& to, double t, ARGB& result) const {
    // Read everything first: result may be this or to.
    const double na = a + (to.a - a) * t, nr = r + (to.r - r) * t, ng = g + (to.g - g) * t, nb = b + (to.b - b) * t;
    result.set(na, nr, ng, nb);
}

// Half of full strength is 127.5 and rounds to 128. Nothing is clamped, so a channel of 2 gives
// 510.
std::int32_t ARGB::getA8() const { return round(a * 255); }
std::int32_t ARGB::getR8() const { return round(r * 255); }
std::int32_t ARGB::getG8() const { return round(g * 255); }
std::int32_t ARGB::getB8() const { return round(b * 255); }
// Expects channels from 0 to 1: a larger result is not masked, and its extra bits would mix into
// the neighbouring channel.
std::int32_t ARGB::get24() const { return shl(getR8(), 16) | shl(getG8(), 8) | getB8(); }
std::int32_t ARGB::get32() const { return shl(getA8(), 24) | get24(); }

void ARGB::set24(std::int32_t r8, std::int32_t g8, std::int32_t b8) {
    // Only the low byte counts, so values wrap instead of saturating: 256 becomes 0 and 300
    // becomes 44.
    r = (r8 & 0xFF) / 255.0;
    g = (g8 & 0xFF) / 255.0;
    b = (b8 & 0xFF) / 255.0;
}

void ARGB::set32(std::int32_t a8, std::int32_t r8, std::int32_t g8, std::int32_t b8) {
    a = (a8 & 0xFF) / 255.0;
    set24(r8, g8, b8);
}

ARGB& ARGB::copy(ARGB& to) const {
    to.set(a, r, g, b);
    return to;
}

std::int32_t ARGB::getA(std::int32_t c) { return ushr(c, 24); }
std::int32_t ARGB::getR(std::int32_t c) { return RGB::getR(c); }
std::int32_t ARGB::getG(std::int32_t c) { return RGB::getG(c); }
std::int32_t ARGB::getB(std::int32_t c) { return RGB::getB(c); }
double ARGB::getAf(std::int32_t c) { return getA(c) / 255.0; }
double ARGB::getRf(std::int32_t c) { return RGB::getRf(c); }
double ARGB::getGf(std::int32_t c) { return RGB::getGf(c); }
double ARGB::getBf(std::int32_t c) { return RGB::getBf(c); }

// The value is masked here, so 0x1FF sets alpha to 0xFF.
std::int32_t ARGB::setA(std::int32_t c, std::int32_t v) { return bits((u(c) & 0xFFFFFFu) | ((u(v) & 0xFFu) << 24)); }
std::int32_t ARGB::setR(std::int32_t c, std::int32_t v) { return RGB::setR(c, v); }
// Pass 0 to 255: setting 0x1FF on 0xFF000000 gives 0xFF01FF00, with a stray bit in red.
std::int32_t ARGB::setG(std::int32_t c, std::int32_t v) { return bits((u(c) & ~0xFF00u) | (u(v) << 8)); }
std::int32_t ARGB::setB(std::int32_t c, std::int32_t v) { return bits((u(c) & ~0xFFu) | u(v)); }
// Clamping comes before rounding, so the result fits its byte and needs no mask: 1.7 gives 255.
std::int32_t ARGB::setAf(std::int32_t c, double f) { return shl(round(clamp01(f) * 255), 24) | (c & 0xFFFFFF); }
std::int32_t ARGB::setRf(std::int32_t c, double f) { return RGB::setRf(c, f); }
std::int32_t ARGB::setGf(std::int32_t c, double f) { return bits(u(shl(round(clamp01(f) * 255), 8)) | (u(c) & ~0xFF00u)); }
std::int32_t ARGB::setBf(std::int32_t c, double f) { return bits(u(round(clamp01(f) * 255)) | (u(c) & ~0xFFu)); }

std::int32_t ARGB::setARGBi(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) {
    return shl(a & 0xFF, 24) | RGB::setRGBi(r, g, b);
}

std::int32_t ARGB::setARGBf(double a, double r, double g, double b) {
    // For example (1, 0.5, 0, 2) becomes 255, 128, 0, 255.
    return setARGBi(round(clamp01(a) * 255), round(clamp01(r) * 255), round(clamp01(g) * 255),
                    round(clamp01(b) * 255));
}

std::int32_t ARGB::getRGB(std::int32_t c) { return c & 0xFFFFFF; }

std::int32_t ARGB::setRGB(std::int32_t c, std::int32_t r, std::int32_t g, std::int32_t b) {
    // Alpha survives only while r stays within 255: 0x100 shifted by 16 lands on alpha's lowest
    // bit.
    return bits((u(c) & 0xFF000000u) | ((u(r) & 0xFFFFu) << 16) | (u(g) << 8) | u(b));
}

std::shared_ptr<ARGB> ARGB::toARGB(std::int32_t c) {
    return std::make_shared<ARGB>(getAf(c), getRf(c), getGf(c), getBf(c));
}

std::string ARGB::toString() const {
    // std::to_string writes six decimals, so 0.5 appears as 0.500000.
    return "ARGB(" + std::to_string(a) + ", " + std::to_string(r) + ", " + std::to_string(g) + ", " +
           std::to_string(b) + ")";
}

}  // namespace velmora
