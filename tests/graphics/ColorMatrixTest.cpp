/*
 * Pins the arithmetic of a 4 x 5 colour matrix whose rows are the output channels red, green, blue
 * and alpha, and whose columns are the four input coefficients and an offset on the 0 to 255
 * scale. Operations come in two kinds: combining ones multiply into the stored matrix, replacing
 * ones discard it. Expected matrices are mostly built with withRows and compared by matrixNear.
 * The later tests send vectors, ARGB colours and a platform filter through the finished matrix.
 */
#include "graphics/ColorMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/ARGB.h"
#include "platform/display/ColorMatrixFilter.h"

using velmora::ARGB;
using velmora::ColorDeficiencyTypes;
using velmora::ColorMatrix;
using Values = ColorMatrix::Values;

namespace {

constexpr double LR = ColorMatrix::LUMA_R, LG = ColorMatrix::LUMA_G, LB = ColorMatrix::LUMA_B;
// Stored row by row, five entries to a row, which puts the ones at 0, 6, 12 and 18.
constexpr Values IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// The identity with the given RGB rows (coefficients of R, G, B and the offset).
Values withRows(std::initializer_list<std::array<double, 5>> rgbRows) {
    // Starting from the identity lets rows that were not given, alpha among them, pass their
    // channel through. At most four rows fit into the twenty entries.
    Values v = IDENTITY;
    std::size_t r = 0;
    for (const auto& row : rgbRows) {
        v[r * 5] = row[0];
        v[r * 5 + 1] = row[1];
        v[r * 5 + 2] = row[2];
        v[r * 5 + 3] = row[3];
        v[r * 5 + 4] = row[4];
        ++r;
    }
    return v;
}

::testing::AssertionResult matrixNear(const ColorMatrix& m, const Values& expected, double tolerance = 1e-9) {
    const Values got = m.values();
    // The test is written as "not within tolerance" so that a NaN entry fails; asking for a
    // difference greater than the tolerance would let it slip by. Entry 7 is reported as m23, from
    // 7 / 5 + 1 = 2 and 7 % 5 + 1 = 3.
    for (std::size_t i = 0; i < 20; ++i)
        if (!(std::fabs(got[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "entry " << i << " (m" << (i / 5 + 1) << (i % 5 + 1) << ") is "
                                                 << got[i] << ", expected " << expected[i] << "\n"
                                                 << m.toString();
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ColorMatrix, NewIsIdentityWithAnEmptyScratchArrayAndNoHueMatrices) {
    ColorMatrix m;
    EXPECT_TRUE(matrixNear(m, IDENTITY));
    EXPECT_TRUE(m.matrix.empty());
    EXPECT_FALSE(m.preHue);
    EXPECT_FALSE(m.postHue);
    EXPECT_FALSE(m.hueInitialized);
    EXPECT_DOUBLE_EQ(m.get(0), 1);
    EXPECT_DOUBLE_EQ(m.get(20), 0);  // outside: nothing
    m.set(-1, 5);
    EXPECT_TRUE(matrixNear(m, IDENTITY));
}

// Every combining operation applied to a new (identity) matrix gives the operation matrix itself.
TEST(ColorMatrix, CombiningOperationsOnTheIdentity) {
    // Saturation keeps a share s of each channel and spreads the remaining 1 - s over the
    // luminance weights. At s = 1 nothing is spread, which is why adjustSaturation(1) expects the
    // identity.
    const double s = 0.3, sr = LR * (1 - s), sg = LG * (1 - s), sb = LB * (1 - s);
    const double c = std::cos(30 * 0.01745329251994278), sn = std::sin(30 * 0.01745329251994278);
    // Brightness adds 255 times its argument. Contrast c multiplies by 1 + c and adds -128 * c,
    // which holds the midpoint still: with c = 1, 128 * 2 - 128 = 128. A threshold multiplies the
    // luminance and subtracts level times factor, so (10, 2) gives an offset of -20. The
    // setChannels arguments are bit masks of source channels, 1 red, 2 green, 4 blue and 8 alpha,
    // and the chosen sources are averaged: 3 gives 0.5 of red and green, 15 a quarter of each, and
    // 0 or 16 selects nothing and leaves a zero row.
    struct Case {
        const char* name;
        void (*op)(ColorMatrix&);
        Values expected;
    } cases[] = {
        {"adjustBrightness(0.5)", [](ColorMatrix& m) { m.adjustBrightness(0.5); },
         withRows({{1, 0, 0, 0, 127.5}, {0, 1, 0, 0, 127.5}, {0, 0, 1, 0, 127.5}})},
        {"adjustBrightnessRGB", [](ColorMatrix& m) { m.adjustBrightnessRGB(0.1, -0.2, 1); },
         withRows({{1, 0, 0, 0, 25.5}, {0, 1, 0, 0, -51}, {0, 0, 1, 0, 255}})},
        {"adjustContrast(1)", [](ColorMatrix& m) { m.adjustContrast(1); },
         withRows({{2, 0, 0, 0, -128}, {0, 2, 0, 0, -128}, {0, 0, 2, 0, -128}})},
        {"adjustContrastRGB", [](ColorMatrix& m) { m.adjustContrastRGB(0, -0.5, 0.25); },
         withRows({{1, 0, 0, 0, 0}, {0, 0.5, 0, 0, 64}, {0, 0, 1.25, 0, -32}})},
        {"adjustAlphaContrast(1)", [](ColorMatrix& m) { m.adjustAlphaContrast(1); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, -128}},
        {"adjustSaturation(0.3)", [](ColorMatrix& m) { m.adjustSaturation(0.3); },
         withRows({{sr + 0.3, sg, sb, 0, 0}, {sr, sg + 0.3, sb, 0, 0}, {sr, sg, sb + 0.3, 0, 0}})},
        {"adjustSaturation(1)", [](ColorMatrix& m) { m.adjustSaturation(1); }, IDENTITY},
        {"adjustHue(0)", [](ColorMatrix& m) { m.adjustHue(0); }, IDENTITY},
        {"adjustHue(30)", [](ColorMatrix& m) { m.adjustHue(30); },
         withRows({{LR + c * (1 - LR) - sn * LR, LG - c * LG - sn * LG, LB - c * LB + sn * (1 - LB), 0, 0},
                   {LR - c * LR + 0.143 * sn, LG + c * (1 - LG) + 0.140 * sn, LB - c * LB - 0.283 * sn, 0, 0},
                   {LR - c * LR - sn * (1 - LR), LG - c * LG + sn * LG, LB + c * (1 - LB) + sn * LB, 0, 0}})},
        {"colorize(0xFF0000)", [](ColorMatrix& m) { m.colorize(0xFF0000); },
         withRows({{LR, LG, LB, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}})},
        {"colorize(0x0080FF, 0.5)", [](ColorMatrix& m) { m.colorize(0x0080FF, 0.5); },
         withRows({{0.5, 0, 0, 0, 0},
                   {0.5 * (128 / 255.0) * LR, 0.5 * (128 / 255.0) * LG + 0.5, 0.5 * (128 / 255.0) * LB, 0, 0},
                   {0.5 * LR, 0.5 * LG, 0.5 * LB + 0.5, 0, 0}})},
        {"colorize(0)", [](ColorMatrix& m) { m.colorize(0, 0); }, IDENTITY},
        {"desaturate", [](ColorMatrix& m) { m.desaturate(); },
         withRows({{LR, LG, LB, 0, 0}, {LR, LG, LB, 0, 0}, {LR, LG, LB, 0, 0}})},
        {"average()", [](ColorMatrix& m) { m.average(); },
         withRows({{0.33333333, 0.33333333, 0.33333333, 0, 0},
                   {0.33333333, 0.33333333, 0.33333333, 0, 0},
                   {0.33333333, 0.33333333, 0.33333333, 0, 0}})},
        {"average(1, 0, 0)", [](ColorMatrix& m) { m.average(1, 0, 0); },
         withRows({{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}})},
        {"invert", [](ColorMatrix& m) { m.invert(); },
         withRows({{-1, 0, 0, 0, 255}, {0, -1, 0, 0, 255}, {0, 0, -1, 0, 255}})},
        {"invertAlpha", [](ColorMatrix& m) { m.invertAlpha(); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255}},
        {"luminance2Alpha", [](ColorMatrix& m) { m.luminance2Alpha(); },
         {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, LR, LG, LB, 0, 0}},
        {"averageRGB2Alpha", [](ColorMatrix& m) { m.averageRGB2Alpha(); },
         {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 1 / 3.0, 1 / 3.0, 1 / 3.0, 0, 0}},
        {"rgb2Alpha", [](ColorMatrix& m) { m.rgb2Alpha(0.1, 0.2, 0.3); },
         {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0.1, 0.2, 0.3, 0, 0}},
        {"setAlpha(0.5)", [](ColorMatrix& m) { m.setAlpha(0.5); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0}},
        {"setMultiplicators", [](ColorMatrix& m) { m.setMultiplicators(2, 3, 4, 5); },
         {2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0}},
        {"setMultiplicators()", [](ColorMatrix& m) { m.setMultiplicators(); }, IDENTITY},
        {"setChannels()", [](ColorMatrix& m) { m.setChannels(); }, IDENTITY},
        {"setChannels(3, 2, 4, 8)", [](ColorMatrix& m) { m.setChannels(3, 2, 4, 8); },
         withRows({{0.5, 0.5, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}})},
        {"setChannels(0)", [](ColorMatrix& m) { m.setChannels(0); },
         withRows({{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}})},
        {"setChannels(15, 16, 4, 7)", [](ColorMatrix& m) { m.setChannels(15, 16, 4, 7); },
         {0.25, 0.25, 0.25, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1 / 3.0, 1 / 3.0, 1 / 3.0, 0, 0}},
        {"threshold(128)", [](ColorMatrix& m) { m.threshold(128); },
         withRows({{256 * LR, 256 * LG, 256 * LB, 0, -32768},
                   {256 * LR, 256 * LG, 256 * LB, 0, -32768},
                   {256 * LR, 256 * LG, 256 * LB, 0, -32768}})},
        {"threshold(10, 2)", [](ColorMatrix& m) { m.threshold(10, 2); },
         withRows({{2 * LR, 2 * LG, 2 * LB, 0, -20}, {2 * LR, 2 * LG, 2 * LB, 0, -20}, {2 * LR, 2 * LG, 2 * LB, 0, -20}})},
        {"thresholdAlpha(128)", [](ColorMatrix& m) { m.thresholdAlpha(128); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 256, -32768}},
        {"mul(short list)", [](ColorMatrix& m) { m.mul({2, 0, 0, 0, 7}); },
         {2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Each case needs a fresh matrix, because these operations multiply into what is already
    // there.
    for (const auto& c : cases) {
        ColorMatrix m;
        c.op(m);
        EXPECT_TRUE(matrixNear(m, c.expected)) << c.name;
    }
}

TEST(ColorMatrix, CombiningDropsTheStoredOffsets) {
    // A combined offset is the stored row's coefficients times the operation's offsets, and the
    // stored row's own offset is not added. An operation without offsets, even one equal to the
    // identity, therefore wipes those gathered so far.
    ColorMatrix m;
    m.adjustBrightness(0.5).adjustSaturation(1);
    EXPECT_TRUE(matrixNear(m, IDENTITY));  // coefficients kept, offsets 127.5 gone

    ColorMatrix twice;
    // The diagonal becomes -1 * -1 = 1, and the offset is the first inversion's -1 times the
    // second's 255.
    twice.invert().invert();
    // Not the identity: the second inversion has no offsets of its own to carry the first's.
    EXPECT_TRUE(matrixNear(twice, withRows({{1, 0, 0, 0, -255}, {0, 1, 0, 0, -255}, {0, 0, 1, 0, -255}})));

    // The operation acts on the colour first: brightness then contrast scales the brightness offset.
    ColorMatrix bc;
    bc.adjustContrast(1).adjustBrightness(0.5);
    EXPECT_DOUBLE_EQ(bc.m11, 2);
    EXPECT_DOUBLE_EQ(bc.m15, 255);  // 2 * 127.5; the contrast's own -128 is gone
}

TEST(ColorMatrix, ColourDeficiencyRowsAndUnknownTypes) {
    // The coefficients of each row add up to 1, except for 0.163 + 0.32 + 0.516 = 0.999 in the
    // last row of Achromatomaly, so greys come through practically unchanged.
    struct Case {
        ColorDeficiencyTypes type;
        int index;
        Values expected;
    } cases[] = {
        {ColorDeficiencyTypes::Protanopia, 0, withRows({{0.567, 0.433, 0, 0, 0}, {0.558, 0.442, 0, 0, 0}, {0, 0.242, 0.758, 0, 0}})},
        {ColorDeficiencyTypes::Protanomaly, 1, withRows({{0.817, 0.183, 0, 0, 0}, {0.333, 0.667, 0, 0, 0}, {0, 0.125, 0.875, 0, 0}})},
        {ColorDeficiencyTypes::Deuteranopia, 2, withRows({{0.625, 0.375, 0, 0, 0}, {0.7, 0.3, 0, 0, 0}, {0, 0.3, 0.7, 0, 0}})},
        {ColorDeficiencyTypes::Deuteranomaly, 3, withRows({{0.8, 0.2, 0, 0, 0}, {0.258, 0.742, 0, 0, 0}, {0, 0.142, 0.858, 0, 0}})},
        {ColorDeficiencyTypes::Tritanopia, 4, withRows({{0.95, 0.05, 0, 0, 0}, {0, 0.433, 0.567, 0, 0}, {0, 0.475, 0.525, 0, 0}})},
        {ColorDeficiencyTypes::Tritanomaly, 5, withRows({{0.967, 0.033, 0, 0, 0}, {0, 0.733, 0.267, 0, 0}, {0, 0.183, 0.817, 0, 0}})},
        {ColorDeficiencyTypes::Achromatopsia, 6, withRows({{0.299, 0.587, 0.114, 0, 0}, {0.299, 0.587, 0.114, 0, 0}, {0.299, 0.587, 0.114, 0, 0}})},
        {ColorDeficiencyTypes::Achromatomaly, 7, withRows({{0.618, 0.32, 0.062, 0, 0}, {0.163, 0.775, 0.062, 0, 0}, {0.163, 0.32, 0.516, 0, 0}})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.index);
        ColorMatrix m;
        m.applyColorDeficiency(c.type);
        EXPECT_TRUE(matrixNear(m, c.expected)) << c.index;
    }
    ColorMatrix m;
    // The offset of 0.25 * 255 = 63.75 sharpens the check: even combining with the identity would
    // drop it, so equality shows that the types just outside 0 to 7 cause no multiplication at
    // all.
    m.adjustBrightness(0.25);
    const Values before = m.values();
    m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(8));
    m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(-1));
    EXPECT_TRUE(matrixNear(m, before));
}

TEST(ColorMatrix, ReplacingOperationsOverwriteWhateverWasThere) {
    const double c30 = std::cos(30 * 0.01745329251994278);
    // A short list given to set is padded with zeros and not from the identity, so {1, 2, 3}
    // leaves even the alpha coefficient at 0.
    struct Case {
        const char* name;
        void (*op)(ColorMatrix&);
        Values expected;
    } cases[] = {
        {"identity", [](ColorMatrix& m) { m.identity(); }, IDENTITY},
        {"set(short)", [](ColorMatrix& m) { m.set({1, 2, 3}); },
         {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rotateRed(0)", [](ColorMatrix& m) { m.rotateRed(0); },
         withRows({{1, 0, 0, 0, 0}, {0, 1, -1, 0, 0}, {0, 1, 1, 0, 0}})},
        {"rotateRed(30)", [](ColorMatrix& m) { m.rotateRed(30); }, withRows({{1, 0, 0, 0, 0}, {0, c30, -c30, 0, 0}, {0, c30, c30, 0, 0}})},
        {"rotateGreen(30)", [](ColorMatrix& m) { m.rotateGreen(30); }, withRows({{c30, 0, c30, 0, 0}, {0, 1, 0, 0, 0}, {-c30, 0, c30, 0, 0}})},
        {"rotateBlue(30)", [](ColorMatrix& m) { m.rotateBlue(30); }, withRows({{c30, -c30, 0, 0, 0}, {c30, c30, 0, 0, 0}, {0, 0, 1, 0, 0}})},
        {"shearRed", [](ColorMatrix& m) { m.shearRed(2, 3); }, withRows({{1, 2, 3, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}})},
        {"shearGreen", [](ColorMatrix& m) { m.shearGreen(2, 3); }, withRows({{1, 0, 0, 0, 0}, {2, 1, 3, 0, 0}, {0, 0, 1, 0, 0}})},
        {"shearBlue", [](ColorMatrix& m) { m.shearBlue(2, 3); }, withRows({{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {2, 3, 1, 0, 0}})},
    };
    // The starting matrix differs from the identity in its colour coefficients (-1), its alpha
    // coefficient (0.5) and its offsets (-63.75), so an operation that combined where it should
    // replace would show in one of them.
    for (const auto& c : cases) {
        ColorMatrix m;
        m.invert().setAlpha(0.5).adjustBrightness(0.25);  // anything but the identity
        c.op(m);
        EXPECT_TRUE(matrixNear(m, c.expected)) << c.name;
    }
}

TEST(ColorMatrix, ClearChannelsZeroesWholeRowsOffsetsIncluded) {
    ColorMatrix m;
    // Twenty different values make it plain which row was cleared: red takes entries 0 to 4 with
    // its offset, and the other rows keep theirs.
    m.set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    m.clearChannels(true);
    EXPECT_TRUE(matrixNear(m, {0, 0, 0, 0, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    m.clearChannels(false, true, true, true);
    EXPECT_TRUE(matrixNear(m, Values{}));
    ColorMatrix untouched;
    untouched.clearChannels();
    EXPECT_TRUE(matrixNear(untouched, IDENTITY));
}

TEST(ColorMatrix, HueRotationPreparesItsMatricesOnceAndReplacesTheContents) {
    ColorMatrix m;
    m.adjustBrightness(1);
    m.rotateHue(0);
    ASSERT_TRUE(m.hueInitialized);
    ASSERT_TRUE(m.preHue && m.postHue);
    // postHue is rotateRed(-45); preHue a blue shear from the rotated luminance.
    ColorMatrix rr;
    rr.rotateRed(-45);
    EXPECT_TRUE(matrixNear(*m.postHue, rr.values()));
    std::vector<double> lum = {ColorMatrix::LUMA_R2, ColorMatrix::LUMA_G2, ColorMatrix::LUMA_B2, 1};
    ColorMatrix rg;
    // transformVector overwrites lum in place, so the ratios below come from the rotated weights.
    // Taking them before this step would give a different shear.
    rg.rotateGreen(-39.182655).transformVector(lum);
    ColorMatrix shear;
    shear.shearBlue(lum[0] / lum[2], lum[1] / lum[2]);
    EXPECT_TRUE(matrixNear(*m.preHue, shear.values()));

    // rotateBlue(d) combined with postHue; the brightness offsets are lost.
    ColorMatrix expected, blue;
    blue.rotateBlue(0);
    ColorMatrix::mulMatrixMatrix(blue, rr, expected);
    EXPECT_TRUE(matrixNear(m, expected.values()));

    // The pointers are compared because a rebuilt matrix would hold the same numbers and pass a
    // check of its contents.
    auto pre = m.preHue;
    m.rotateHue(90);
    EXPECT_EQ(m.preHue, pre);  // made once
    // The expected matrix is built from 90 alone: a second rotation does not add to the first.
    blue.rotateBlue(90);
    ColorMatrix::mulMatrixMatrix(blue, rr, expected);
    EXPECT_TRUE(matrixNear(m, expected.values()));
}

TEST(ColorMatrix, ArraysAndVectorsOfAnyLength) {
    ColorMatrix m;
    m.adjustBrightness(0.5);
    std::vector<double> shortArray = {9, 9};
    EXPECT_EQ(&m.toArray(shortArray), &shortArray);
    ASSERT_EQ(shortArray.size(), 20u);
    EXPECT_DOUBLE_EQ(shortArray[4], 127.5);
    EXPECT_DOUBLE_EQ(shortArray[18], 1);
    std::vector<double> longArray(25, 7);
    m.toArray(longArray);
    ASSERT_EQ(longArray.size(), 25u);
    EXPECT_DOUBLE_EQ(longArray[0], 1);
    EXPECT_DOUBLE_EQ(longArray[22], 7);  // beyond the 20 entries: untouched

    std::vector<double> rgba = {10, 20, 30, 40};
    // Each colour gains 127.5 and alpha has no offset. The results are neither rounded nor
    // clamped, unlike those of applyMatrix.
    m.transformVector(rgba);
    EXPECT_EQ(rgba, (std::vector<double>{137.5, 147.5, 157.5, 40}));
    std::vector<double> empty;
    m.transformVector(empty);  // missing inputs count 0
    EXPECT_EQ(empty, (std::vector<double>{127.5, 127.5, 127.5, 0}));
    std::vector<double> two = {100, 0};
    ColorMatrix swap;
    // Red reads mask 2 (green) and green reads mask 1 (red), so {100, 0} comes out as {0, 100}.
    // The vector also grows to four entries.
    swap.setChannels(2, 1);
    swap.transformVector(two);
    EXPECT_EQ(two, (std::vector<double>{0, 100, 0, 0}));
}

TEST(ColorMatrix, ApplyMatrixRoundsAndClampsEachChannel) {
    ColorMatrix inv;
    inv.invert();
    ARGB red(255, 255, 0, 0), out;
    EXPECT_EQ(&inv.applyMatrix(red, out), &out);
    EXPECT_DOUBLE_EQ(out.r, 0);
    EXPECT_DOUBLE_EQ(out.g, 255);
    EXPECT_DOUBLE_EQ(out.b, 255);
    EXPECT_DOUBLE_EQ(out.a, 255);

    ColorMatrix m;
    // Green gives 100 * 10 = 1000 and is cut to 255, and blue gives -100 and is raised to 0. Alpha
    // exceeds the range of an int by far, so it has to be limited before it is converted.
    m.setMultiplicators(0.5, 10, -1, 1e300);
    ARGB in(255, 101, 100, 100);
    m.applyMatrix(in, in);  // into itself
    EXPECT_DOUBLE_EQ(in.r, 51);  // int(50.5 + 0.5)
    EXPECT_DOUBLE_EQ(in.g, 255);
    EXPECT_DOUBLE_EQ(in.b, 0);
    EXPECT_DOUBLE_EQ(in.a, 255);  // huge values saturate
    ColorMatrix nan;
    nan.m11 = std::nan("");  // the operations refuse it; a field written directly holds it
    ARGB n(1, 1, 1, 1);
    // NaN compares false with both limits, so a plain clamp would pass it on; the channel is
    // expected to become 0.
    nan.applyMatrix(n, n);
    EXPECT_DOUBLE_EQ(n.r, 0);
}

TEST(ColorMatrix, MulAndBlendOfTwoMatrices) {
    ColorMatrix a, b, result;
    a.adjustContrast(1);
    b.adjustBrightness(0.5);
    EXPECT_EQ(&ColorMatrix::mulMatrixMatrix(a, b, result), &result);
    EXPECT_DOUBLE_EQ(result.m11, 2);
    EXPECT_DOUBLE_EQ(result.m15, 255);  // b first, a's offsets dropped
    // With the result written over an operand, the products must be formed from the old entries;
    // storing each one at once would feed new values into later sums.
    ColorMatrix::mulMatrixMatrix(a, b, a);  // into an operand
    EXPECT_TRUE(matrixNear(a, result.values()));

    ColorMatrix id, m2, half;
    // Blending weighs entry by entry, (1 - 0.5) * id + 0.5 * m2, so m11 is 0.5 + 1 = 1.5. Offsets
    // are blended like the rest, unlike in a multiplication: 0 and 20 give 10 in the alpha row.
    m2.set({2, 4, 6, 8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    ColorMatrix::blendMatrixMatrix(id, m2, half, 0.5);
    EXPECT_TRUE(matrixNear(half, {1.5, 2, 3, 4, 5, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 10}));
}

TEST(ColorMatrix, GetFilterGivesANewPlatformFilterOverTheEntries) {
    ColorMatrix m;
    m.colorize(0xFF0000);
    auto f1 = m.getFilter();
    ASSERT_TRUE(f1);
    EXPECT_EQ(m.matrix.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_DOUBLE_EQ(f1->matrix()[static_cast<std::size_t>(i)], m.get(i));
        EXPECT_DOUBLE_EQ(m.matrix[static_cast<std::size_t>(i)], m.get(i));
    }
    // Pixels are packed as 0xAARRGGBB. The red row sums the luminance of white to full strength,
    // the zero rows empty green and blue, and alpha passes through.
    EXPECT_EQ(f1->applyToPixel(0xFFFFFFFF), 0xFFFF0000u);  // white becomes pure red
    // Changing the matrix and asking again refills the scratch array with the new entries, which
    // must not reach the filter handed out before.
    m.invert();
    auto f2 = m.getFilter();
    EXPECT_NE(f1.get(), f2.get());
    EXPECT_EQ(f1->applyToPixel(0xFFFFFFFF), 0xFFFF0000u);  // the first filter keeps its own numbers
    EXPECT_DOUBLE_EQ(m.matrix[0], m.m11);
}
