#pragma once
// RGB: a colour of three Float channels (0 to 1 by convention, never
// clamped), and functions that read and write the bytes of colours packed
// as 0xRRGGBB Ints. Conversions to Int round half away from zero and
// saturate, so an out-of-range channel never overflows.
#include <cstdint>

#include "utils/Object.h"

namespace velmora {

class RGB : public Object {
public:
    static constexpr std::int32_t BLACK = 0x000000;
    static constexpr std::int32_t WHITE = 0xFFFFFF;
    static constexpr std::int32_t RED = 0xFF0000;
    static constexpr std::int32_t GREEN = 0x00FF00;
    static constexpr std::int32_t BLUE = 0x0000FF;
    static constexpr std::int32_t CYAN = 0x00FFFF;
    static constexpr std::int32_t MAGENTA = 0xFF00FF;
    static constexpr std::int32_t YELLOW = 0xFFFF00;

    double r = 0;
    double g = 0;
    double b = 0;

    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    void set(double r, double g, double b);
    // result = this + (to - this) * t, per channel.
    void lerp(const RGB& to, RGB& result, double t) const;
    std::int32_t getR8() const;
    std::int32_t getG8() const;
    std::int32_t getB8() const;
    // The three rounded bytes packed without clamping or masking: a channel
    // above 1 spills into the next byte.
    std::int32_t get24() const;
    // Channels from the low bytes of the arguments.
    void set24(std::int32_t r8, std::int32_t g8, std::int32_t b8);
    RGB& copy(RGB& to) const;

    static std::int32_t getR(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getRf(std::int32_t c);
    static double getGf(std::int32_t c);
    static double getBf(std::int32_t c);
    // c with one byte replaced by v & 0xFF.
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    // c with one byte replaced by round(clamp(f) * 255).
    static std::int32_t setRf(std::int32_t c, double f);
    static std::int32_t setGf(std::int32_t c, double f);
    static std::int32_t setBf(std::int32_t c, double f);
    static std::int32_t setRGBi(std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setRGBf(double r, double g, double b);

    std::string toString() const override;
};

}  // namespace velmora
