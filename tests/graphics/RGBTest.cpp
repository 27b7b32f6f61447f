/*
 * Checks two colour classes in both forms they offer: objects with one double per channel, and
 * packed 32-bit integers handled by static functions. The object tests take a channel from double
 * to byte to packed value and back, and the static tests read and replace single bytes of a packed
 * colour. Out-of-range input runs through most of them, because clamping, masking and spilling
 * differ from one function to the next. No state is shared, so the tests can run in any order.
 */
#include "graphics/RGB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "graphics/ARGB.h"

using velmora::ARGB;
using velmora::RGB;

namespace {
// Literals from 0x80000000 up are unsigned, while packed colours are signed, so 0xFFFF0000 is
// turned into -65536 here.
constexpr std::int32_t i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }
}  // namespace

TEST(RGB, ConstantsOfBothClasses) {
    struct Case {
        std::int32_t rgb, argb, expectRgb;
        std::uint32_t expectArgb;
    } cases[] = {
        {RGB::BLACK, ARGB::BLACK, 0x000000, 0xFF000000},   {RGB::WHITE, ARGB::WHITE, 0xFFFFFF, 0xFFFFFFFF},
        {RGB::RED, ARGB::RED, 0xFF0000, 0xFFFF0000},       {RGB::GREEN, ARGB::GREEN, 0x00FF00, 0xFF00FF00},
        {RGB::BLUE, ARGB::BLUE, 0x0000FF, 0xFF0000FF},     {RGB::CYAN, ARGB::CYAN, 0x00FFFF, 0xFF00FFFF},
        {RGB::MAGENTA, ARGB::MAGENTA, 0xFF00FF, 0xFFFF00FF}, {RGB::YELLOW, ARGB::YELLOW, 0xFFFF00, 0xFFFFFF00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rgb, c.expectRgb);
        // An opaque colour is negative as a signed integer, so both sides are compared as
        // unsigned.
        EXPECT_EQ(static_cast<std::uint32_t>(c.argb), c.expectArgb);
    }
}

// A channel is multiplied by 255 and then rounded: 0.5 gives 127.5 and so 128, -0.5 gives -128,
// and 0.498 gives 126.99 and so 127. The 306 for 1.2 would be 255 if the getters clamped.
TEST(RGB, ChannelBytesRoundHalfAwayFromZeroWithoutClamping) {
    struct Case {
        double channel;
        std::int32_t byte;
    } cases[] = {{0.5, 128}, {-0.5, -128}, {0, 0}, {1, 255}, {1.2, 306}, {0.498, 127}, {-1, -255}};
    for (const auto& c : cases) {
        RGB rgb(c.channel, c.channel, c.channel);
        EXPECT_EQ(rgb.getR8(), c.byte) << c.channel;
        EXPECT_EQ(rgb.getG8(), c.byte) << c.channel;
        EXPECT_EQ(rgb.getB8(), c.byte) << c.channel;
        ARGB argb(c.channel, c.channel, c.channel, c.channel);
        EXPECT_EQ(argb.getA8(), c.byte) << c.channel;
        EXPECT_EQ(argb.getR8(), c.byte) << c.channel;
    }
}

TEST(RGB, Get24PacksUnmaskedSoARedAboveOneSpillsIntoBit24) {
    // 306 is 0x132, so the sum is 0x1320000 and bit 24 is set. A mask would give 0x320000.
    EXPECT_EQ(RGB(1.2, 0, 0).get24(), 306 << 16);
    EXPECT_EQ(RGB(1, 0.5, 0).get24(), 0xFF8000);
    EXPECT_EQ(RGB(0, 0, 1).get24(), 0x0000FF);
    EXPECT_EQ(ARGB(1, 1, 0, 0).get32(), i32(0xFFFF0000));
    EXPECT_EQ(ARGB(0.5, 0, 0, 1).get32(), i32(0x800000FF));
    // The same colour as above without its alpha byte.
    EXPECT_EQ(ARGB(0.5, 0, 0, 1).get24(), 0x0000FF);
}

TEST(RGB, HugeAndNotANumberChannelsSaturateInsteadOfOverflowing) {
    const double inf = std::numeric_limits<double>::infinity();
    // Casting a double that does not fit to an integer is undefined in C++, so the conversion has
    // to give the limits itself, and 0 for NaN.
    EXPECT_EQ(RGB(1e300, 0, 0).getR8(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RGB(-inf, 0, 0).getR8(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(RGB(std::nan(""), 0, 0).getR8(), 0);
    // The packing itself wraps in 32 bits as Int arithmetic does, without undefined behaviour.
    (void)RGB(1e300, 1e300, 1e300).get24();
    (void)ARGB(-1e300, 1e300, 1e300, 1e300).get32();
    // The packed setters clamp to one byte, unlike the getters above: NaN gives 0, infinity 255
    // and minus infinity 0.
    EXPECT_EQ(RGB::setRGBf(std::nan(""), inf, -inf), 0x00FF00);
    EXPECT_EQ(ARGB::setAf(0, std::nan("")), 0);
}

TEST(RGB, SetLerpAndCopy) {
    RGB c;
    c.set24(0x1FF, 0x80, -1);  // low bytes only
    EXPECT_DOUBLE_EQ(c.r, 1);
    EXPECT_DOUBLE_EQ(c.g, 128 / 255.0);
    EXPECT_DOUBLE_EQ(c.b, 1);

    RGB from(0, 0.2, 1), to(1, 0.4, 0), out;
    // The two classes order their arguments differently: RGB takes the output before the ratio,
    // ARGB the ratio before the output.
    from.lerp(to, out, 0.5);
    EXPECT_DOUBLE_EQ(out.r, 0.5);
    EXPECT_DOUBLE_EQ(out.g, 0.3);
    EXPECT_DOUBLE_EQ(out.b, 0.5);
    from.lerp(to, from, 1);  // into itself
    EXPECT_DOUBLE_EQ(from.r, 1);
    EXPECT_DOUBLE_EQ(from.b, 0);

    RGB target;
    // copy fills its argument and returns that same object, which comparing addresses proves.
    EXPECT_EQ(&out.copy(target), &target);
    EXPECT_DOUBLE_EQ(target.g, 0.3);

    ARGB a(0, 0, 0, 0), b(1, 1, 0.5, 0), half;
    a.lerp(b, 0.5, half);
    EXPECT_DOUBLE_EQ(half.a, 0.5);
    EXPECT_DOUBLE_EQ(half.r, 0.5);
    EXPECT_DOUBLE_EQ(half.g, 0.25);
    EXPECT_DOUBLE_EQ(half.b, 0);
    ARGB k(0.25, 0, 0, 0);
    k.set24(255, 0, 0);
    EXPECT_DOUBLE_EQ(k.a, 0.25);  // set24 keeps alpha
    k.set32(0x180, 0, 0, 0);
    EXPECT_DOUBLE_EQ(k.a, 128 / 255.0);
    ARGB copyTo;
    EXPECT_DOUBLE_EQ(half.copy(copyTo).g, 0.25);
}

TEST(RGB, PackedReadsOfBothClasses) {
    const std::int32_t c = i32(0x80FF4020);
    // The value is negative, so a signed shift by 24 would give -128.
    EXPECT_EQ(ARGB::getA(c), 128);  // unsigned shift
    EXPECT_DOUBLE_EQ(ARGB::getAf(c), 128 / 255.0);
    for (auto getR : {&RGB::getR, &ARGB::getR}) EXPECT_EQ(getR(c), 0xFF);
    for (auto getG : {&RGB::getG, &ARGB::getG}) EXPECT_EQ(getG(c), 0x40);
    for (auto getB : {&RGB::getB, &ARGB::getB}) EXPECT_EQ(getB(c), 0x20);
    EXPECT_DOUBLE_EQ(RGB::getRf(c), 1);
    EXPECT_DOUBLE_EQ(ARGB::getGf(c), 64 / 255.0);
    EXPECT_DOUBLE_EQ(ARGB::getBf(c), 32 / 255.0);
    EXPECT_EQ(ARGB::getRGB(c), 0xFF4020);
    auto made = ARGB::toARGB(c);
    EXPECT_DOUBLE_EQ(made->a, 128 / 255.0);
    EXPECT_DOUBLE_EQ(made->r, 1);
    // Bytes survive the trip through doubles, since 128 / 255.0 times 255 rounds back to 128.
    EXPECT_EQ(made->get32(), c);
}

TEST(RGB, PackedWrites) {
    // The unmasked cases show where the extra bit goes: 0x1FF shifted by 8 is 0x1FF00, which puts
    // a 1 into the red byte.
    struct Case {
        const char* what;
        std::int32_t got;
        std::uint32_t expected;
    } cases[] = {
        {"RGB.setR masks", RGB::setR(0x123456, 0x1AB), 0xAB3456},
        {"RGB.setG masks", RGB::setG(0x000000, 0x1FF), 0x00FF00},
        {"RGB.setB masks", RGB::setB(0x123456, -1), 0x1234FF},
        {"RGB.setRf clamps", RGB::setRf(0x123456, 2.0), 0xFF3456},
        {"RGB.setGf", RGB::setGf(0x123456, 0.5), 0x128056},
        {"RGB.setBf clamps below", RGB::setBf(0x123456, -3), 0x123400},
        {"RGB.setRGBi", RGB::setRGBi(0x1FF, 0x100, 0x7F), 0xFF007F},
        {"RGB.setRGBf", RGB::setRGBf(1, 0.5, 0), 0xFF8000},
        {"ARGB.setA", ARGB::setA(0x123456, 0x180), 0x80123456},
        {"ARGB.setR", ARGB::setR(i32(0xFF000000), 0x1AB), 0xFFAB0000},
        {"ARGB.setG does not mask", ARGB::setG(i32(0xFF000000), 0x1FF), 0xFF01FF00},
        {"ARGB.setB does not mask", ARGB::setB(i32(0xFF000000), 0x1FF), 0xFF0001FF},
        {"ARGB.setAf", ARGB::setAf(0x123456, 0.5), 0x80123456},
        {"ARGB.setRf", ARGB::setRf(0, 2), 0x00FF0000},
        {"ARGB.setGf", ARGB::setGf(i32(0xFFFFFFFF), 0), 0xFFFF00FF},
        {"ARGB.setBf", ARGB::setBf(i32(0xFFFFFFFF), 0), 0xFFFFFF00},
        {"ARGB.setARGBi", ARGB::setARGBi(0x180, 1, 2, 3), 0x80010203},
        {"ARGB.setARGBf", ARGB::setARGBf(1, 0, 0.5, 2), 0xFF0080FF},
        {"ARGB.setRGB keeps alpha", ARGB::setRGB(i32(0x80FFFFFF), 1, 2, 3), 0x80010203},
        {"ARGB.setRGB cuts r to 16 bits", ARGB::setRGB(0, 0x10001, 0, 0), 0x00010000},
        {"ARGB.setRGB leaves g unmasked", ARGB::setRGB(0, 0, 0x101, 0), 0x00010100},
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<std::uint32_t>(c.got), c.expected) << c.what;
}
