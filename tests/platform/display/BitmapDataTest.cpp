/*
 * Checks the pixel operations of an image in memory against values worked out by hand. Colours are
 * written as 0xAARRGGBB with straight alpha, so the red, green and blue parts survive even where
 * alpha is 0. The tests build images of a few pixels, apply one operation and read single pixels
 * back. Areas reaching outside an image are clipped, bad input is mostly reported through return
 * values, and a PNG that can't be decoded throws.
 */
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Sprite.h"

using namespace platform::display;

TEST(BitmapDataTest, PixelAccessClipsAndOpaqueImagesKeepAlpha) {
    BitmapData img(4, 3, true, 0);
    EXPECT_EQ(img.getPixel32(0, 0), 0u);
    img.setPixel32(1, 2, 0x80FF0000);
    EXPECT_EQ(img.getPixel32(1, 2), 0x80FF0000u);  // straight alpha: no premultiplication on the CPU
    EXPECT_EQ(img.getPixel(1, 2), 0xFF0000u);
    img.setPixel(1, 2, 0x00FF00);
    EXPECT_EQ(img.getPixel32(1, 2), 0x8000FF00u);  // setPixel keeps the alpha
    // Valid positions are 0 to 3 across and 0 to 2 down; each pair lies one step past a different
    // edge.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 3}, {0, -1}}) {
        img.setPixel32(x, y, 0xFFFFFFFF);  // outside: ignored
        EXPECT_EQ(img.getPixel32(x, y), 0u);
    }
    // An opaque image replaces the alpha byte with FF both when it is filled at creation and when
    // a pixel is set.
    BitmapData opaque(2, 2, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(1, 1, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);

    BitmapData defaults(1, 1);
    EXPECT_TRUE(defaults.transparent());
    EXPECT_EQ(defaults.getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapDataTest, FillRectAndVersionTrackChanges) {
    BitmapData img(5, 5, true, 0);
    auto v0 = img.version();
    // The rectangle would reach 13, but in a 5x5 image only columns and rows 3 and 4 are filled.
    img.fillRect(Rectangle(3, 3, 10, 10), 0xFF0000FF);  // clipped
    // The test asks only for a different number, not for a step of one, so callers should compare
    // versions for equality.
    EXPECT_NE(img.version(), v0);
    EXPECT_EQ(img.getPixel32(4, 4), 0xFF0000FFu);
    EXPECT_EQ(img.getPixel32(2, 4), 0u);
    auto v1 = img.version();
    EXPECT_EQ(img.getPixel32(4, 4), 0xFF0000FFu);
    EXPECT_EQ(img.version(), v1);  // reading does not change it
}

TEST(BitmapDataTest, CopyPixelsReplacesMergesAndMasks) {
    BitmapData src(2, 2, true, 0x80FF0000);  // half-transparent red
    BitmapData dst(4, 4, true, 0xFF0000FF);  // opaque blue
    dst.copyPixels(src, src.rect(), Point(0, 0));
    EXPECT_EQ(dst.getPixel32(0, 0), 0x80FF0000u);  // replaced
    // The last argument turns on blending. Alpha 0x80 is 128/255, about 0.502, so red becomes 255
    // * 0.502 = 128 and blue keeps 255 * 0.498 = 127. The opaque target stays opaque, and a
    // difference of 1 allows for rounding.
    dst.copyPixels(src, src.rect(), Point(2, 2), nullptr, {}, true);
    std::uint32_t merged = dst.getPixel32(2, 2);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((merged >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(merged & 0xFF), 127, 1);
    // Partly outside: only the overlap is written.
    dst.copyPixels(src, src.rect(), Point(-1, 3));
    // With the target at -1, the source's second column lands in column 0; its second row falls
    // below the image. Column 1 keeps its blue.
    EXPECT_EQ(dst.getPixel32(0, 3), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(1, 3), 0xFF0000FFu);

    // An alpha image multiplies the source alpha (0 outside it).
    BitmapData solid(3, 1, true, 0xFF00FF00);
    // The mask is one pixel narrower than the source, so the third pixel has no mask value and
    // counts as alpha 0. For the first, FF * 40 / FF gives 40.
    BitmapData alphaImg(2, 1, true, 0x40000000);
    BitmapData out(3, 1, true, 0);
    out.copyPixels(solid, solid.rect(), Point(0, 0), &alphaImg, Point(0, 0), true);
    EXPECT_EQ(out.getPixel32(0, 0), 0x4000FF00u);
    EXPECT_EQ(out.getPixel32(2, 0), 0u);
}

TEST(BitmapDataTest, ChannelsThresholdColorTransformAndFilters) {
    BitmapData img(2, 1, true, 0xFF102030);
    BitmapData mask(2, 1, true, 0x00000000);
    mask.setPixel32(1, 0, 0x7F000000);
    img.copyChannel(mask, mask.rect(), Point(0, 0), BitmapData::ALPHA, BitmapData::ALPHA);
    // Only the alpha byte changes; the colour 102030 stays stored under alpha 0.
    EXPECT_EQ(img.getPixel32(0, 0), 0x00102030u);
    EXPECT_EQ(img.getPixel32(1, 0), 0x7F102030u);

    BitmapData t(3, 1, true, 0xFFFF0000);
    t.setPixel32(1, 0, 0x80FF0000);
    t.setPixel32(2, 0, 0xFF00FF00);
    // Source and target are the same image here. The comparison covers all four bytes, alpha
    // included, and the result is the number of pixels that matched.
    EXPECT_EQ(t.threshold(t, t.rect(), Point(0, 0), "==", 0xFFFF0000, 0xFF0000FF), 1u);
    EXPECT_EQ(t.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(t.getPixel32(1, 0), 0x80FF0000u);  // not fully opaque: untouched
    EXPECT_EQ(t.threshold(t, t.rect(), Point(0, 0), "~", 0, 0), 0u);  // unknown operation refused

    BitmapData c(1, 1, true, 0xFF808080);
    // Four multipliers are followed by four offsets. From 128, red gives 128 * 0.5 + 10 = 74
    // (0x4A), green stays 128, and blue gives 256, which is held at 255.
    c.colorTransform(c.rect(), ColorTransform(0.5, 1, 2, 1, 10, 0, 0, 0));
    EXPECT_EQ(c.getPixel32(0, 0), 0xFF4A80FFu);

    BitmapData n(1, 1, true, 0xFF204060);
    // Each row of five holds four multipliers and an offset for one output channel. Red 0x20
    // becomes 255 - 32 = 223 (0xDF); the last row leaves alpha as it was.
    ColorMatrixFilter negative(std::array<double, 20>{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
    n.applyFilter(n, n.rect(), Point(0, 0), negative);
    EXPECT_EQ(n.getPixel32(0, 0), 0xFFDFBF9Fu);
}

TEST(BitmapDataTest, PixelBytesRoundTripAndShortDataIsReported) {
    BitmapData img(2, 2, true, 0);
    // Four bytes make a pixel in the order alpha, red, green, blue, running along each row from
    // the top.
    std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03,
                                       0x00, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40};
    EXPECT_TRUE(img.setPixels(img.rect(), bytes));
    EXPECT_EQ(img.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.getPixel32(1, 0), 0x80010203u);
    EXPECT_EQ(img.getPixels(img.rect()), bytes);
    // The rectangle is clipped to the one pixel at (1, 1), so 4 bytes come back, not 100; the
    // length can't be taken from the size asked for.
    EXPECT_EQ(img.getPixels(Rectangle(1, 1, 5, 5)), (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40}));

    BitmapData part(2, 2, true, 0xFFFFFFFF);
    // Six bytes are one whole pixel and half of the next. A false result therefore doesn't mean
    // that the image is unchanged.
    std::vector<std::uint8_t> shortBytes(6, 0);
    EXPECT_FALSE(part.setPixels(part.rect(), shortBytes));
    EXPECT_EQ(part.getPixel32(0, 0), 0u);           // the one complete pixel is written
    EXPECT_EQ(part.getPixel32(1, 0), 0xFFFFFFFFu);  // the rest is left alone
}

TEST(BitmapDataTest, CloneDisposeAndPngRoundTrip) {
    auto img = std::make_shared<BitmapData>(3, 2, true, 0);
    img->setPixel32(0, 0, 0x80FF8040);
    img->setPixel32(2, 1, 0xFF00FF00);
    auto copy = img->clone();
    // The copy has its own pixels: clearing one here leaves the original's as it was.
    copy->setPixel32(0, 0, 0);
    EXPECT_EQ(img->getPixel32(0, 0), 0x80FF8040u);

    auto png = img->encodePNG();
    ASSERT_FALSE(png.empty());
    // The second argument is a name for error messages, as the broken file below shows; the data
    // comes from memory.
    auto back = BitmapData::fromPNG(png, "memory.png");
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->getPixel32(0, 0), 0x80FF8040u);
    EXPECT_EQ(back->getPixel32(2, 1), 0xFF00FF00u);

    std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
    try {
        BitmapData::fromPNG(junk, "assets/graphics/broken.png");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("assets/graphics/broken.png"), std::string::npos);
    }
    // A truncated PNG is an error too, never a partly filled image.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    EXPECT_THROW(BitmapData::fromPNG(truncated, "t.png"), std::runtime_error);

    img->dispose();
    EXPECT_FALSE(img->readable());
    EXPECT_EQ(img->width(), 0);
    EXPECT_EQ(img->getPixel32(0, 0), 0u);
    img->fillRect(Rectangle(0, 0, 1, 1), 0xFFFFFFFF);  // no effect, no crash
}

TEST(BitmapDataTest, CpuDrawFlipsAndIgnoresTheSourceObjectsOwnTransform) {
    // Mirroring through a matrix, as the image flip of the scripts does it.
    auto src = std::make_shared<BitmapData>(3, 1, true, 0);
    src->setPixel32(0, 0, 0xFFFF0000);
    src->setPixel32(2, 0, 0xFF0000FF);
    BitmapData flipped(3, 1, true, 0);
    // This maps x to 3 - x. The first pixel, covering 0 to 1, lands on 2 to 3; without the offset
    // of 3 the picture would lie left of the image.
    Matrix m(-1, 0, 0, 1, 3, 0);
    flipped.draw(*src, &m);
    EXPECT_EQ(flipped.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(flipped.getPixel32(2, 0), 0xFFFF0000u);

    // A container far away and scaled: only the child's own offset counts.
    auto box = std::make_shared<Sprite>();
    box->setX(500);
    box->setScaleX(3);
    auto child = std::make_shared<Bitmap>(src);
    child->setX(1);
    box->addChild(child);
    BitmapData target(5, 1, true, 0);
    // The shift of 1 and the child's own x of 1 put the first source pixel at column 2 and the
    // third at column 4.
    Matrix shift(1, 0, 0, 1, 1, 0);
    target.draw(*box, &shift);
    EXPECT_EQ(target.getPixel32(1, 0), 0u);
    EXPECT_EQ(target.getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(4, 0), 0xFF0000FFu);
}
