#pragma once
// ARGB: a colour of four Float channels (alpha, red, green, blue; 0 to 1 by
// convention, never clamped), and functions on colours packed as 0xAARRGGBB
// Ints. Alpha is read with an unsigned shift, so 0x80xxxxxx gives 128.
// Conversions to Int round half away from zero and saturate.
#include <cstdint>
#include <memory>

#include "utils/Object.h"

namespace velmora {

class ARGB : public Object {
public:
    static constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000u);
    static constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
    static constexpr std::int32_t RED = static_cast<std::int32_t>(0xFFFF0000u);
    static constexpr std::int32_t GREEN = static_cast<std::int32_t>(0xFF00FF00u);
    static constexpr std::int32_t BLUE = static_cast<std::int32_t>(0xFF0000FFu);
    static constexpr std::int32_t CYAN = static_cast<std::int32_t>(0xFF00FFFFu);
    static constexpr std::int32_t MAGENTA = static_cast<std::int32_t>(0xFFFF00FFu);
    static constexpr std::int32_t YELLOW = static_cast<std::int32_t>(0xFFFFFF00u);

    double a = 0;
    double r = 0;
    double g = 0;
    double b = 0;

    explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    void set(double a, double r, double g, double b);
    // result = this + (to - this) * t; note the argument order differs from RGB::lerp.
    void lerp(const ARGB& to, double t, ARGB& result) const;
    std::int32_t getA8() const;
    std::int32_t getR8() const;
    std::int32_t getG8() const;
    std::int32_t getB8() const;
    std::int32_t get24() const;
    std::int32_t get32() const;
    // r, g, b from the low bytes; a unchanged.
    void set24(std::int32_t r8, std::int32_t g8, std::int32_t b8);
    void set32(std::int32_t a8, std::int32_t r8, std::int32_t g8, std::int32_t b8);
    ARGB& copy(ARGB& to) const;

    static std::int32_t getA(std::int32_t c);
    static std::int32_t getR(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getAf(std::int32_t c);
    static double getRf(std::int32_t c);
    static double getGf(std::int32_t c);
    static double getBf(std::int32_t c);
    static std::int32_t setA(std::int32_t c, std::int32_t v);
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    // v is not masked: bits above the byte reach into the channels above.
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    static std::int32_t setAf(std::int32_t c, double f);
    static std::int32_t setRf(std::int32_t c, double f);
    static std::int32_t setGf(std::int32_t c, double f);
    static std::int32_t setBf(std::int32_t c, double f);
    static std::int32_t setARGBi(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setARGBf(double a, double r, double g, double b);
    static std::int32_t getRGB(std::int32_t c);
    // Keeps c's alpha; r is cut to 16 bits before shifting, g and b are not masked.
    static std::int32_t setRGB(std::int32_t c, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::shared_ptr<ARGB> toARGB(std::int32_t c);

    std::string toString() const override;
};

}  // namespace velmora
