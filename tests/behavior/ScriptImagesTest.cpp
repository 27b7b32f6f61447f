// The script API's image calls: pixel results of the image operations at
// the asset scales, the refusal of sizes no image can have, the text form,
// and where image instances end up when attached, moved and reordered.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/BitmapWrapper.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/scene/Layer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "support/EngineHarness.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using Pixels = std::vector<std::uint32_t>;

// Comparisons with NaN are false, so a range check such as x < 0 lets it through. The tests pass
// it as coordinate, size, factor, order and duration to show that each call asks for it
// explicitly.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An image of w x h with the given pixels, row by row.
std::shared_ptr<BitmapData> image(int w, int h, const Pixels& pixels) {
    // The image starts transparent with an alpha channel. The pixel list must hold at least w * h
    // values, since the index is not checked. Value i goes to column i % w and row i / w: in a 4
    // wide image, value 6 lands at (2, 1).
    auto img = std::make_shared<BitmapData>(w, h, true, 0);
    for (int i = 0; i < w * h; ++i) img->setPixel32(i % w, i / w, pixels[static_cast<std::size_t>(i)]);
    return img;
}

// Reads in the same row by row order that image() writes, so a result can be compared directly
// with a literal list. Comparing the lists also compares their lengths, so an image with a wrong
// number of pixels fails too.
Pixels pixelsOf(const BitmapData& img) {
    Pixels out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.push_back(img.getPixel32(x, y));
    return out;
}

// Shared ground of the image tests. The scale and the Script settings are static and outlive a
// test, so they are put back after each one. Messages are searched through a pointer rather than
// in the member itself, because a derived fixture may bring a recorder of its own.
class ScriptImagesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Tests below leave the scale at 2 and the autoscale switch off. Without this reset the
        // next test would start with those values and its coordinates would mean other pixels.
        Engine::SCALE = 1;
        Script::resetStatics();
    }
    // Finds the part anywhere in any line recorded so far, so an old message can satisfy a later
    // check. A test that expects similar messages in a loop has to clear the recorder between
    // rounds.
    bool traced(const std::string& part) const {
        for (const auto& line : recorder->texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    testing::TraceRecorder trace;
    // The recorder that hears the traces now (the last one made does).
    testing::TraceRecorder* recorder = &trace;
};

TEST_F(ScriptImagesTest, SetPixelCoversTheGamePixelsBlockAtTheAssetScale) {
    struct Row {
        double scale;
        bool autoscale;
        std::vector<std::pair<int, int>> set;  // the image pixels that must be red
    } rows[] = {
        {1.5, true, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},  // columns and rows int(1.5) .. int(3.0) - 1
        {2, true, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
        {1, true, {{1, 1}}},
        {1.5, false, {{1, 1}}},
    };
    // Each round writes game pixel (1, 1). With autoscale on it covers a block of image pixels, at
    // scale 2 columns and rows 2 to 3; with autoscale off the scale is ignored and a single image
    // pixel is written.
    for (const Row& r : rows) {
        Engine::SCALE = r.scale;
        Script::imageApiAutoscale = r.autoscale;
        auto img = std::make_shared<BitmapData>(6, 6, true, 0);
        Script::imageSetPixel(img, 1, 1, 0x12FF0000);  // the alpha given is ignored
        int red = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool expected = std::find(r.set.begin(), r.set.end(), std::make_pair(x, y)) != r.set.end();
                // Every pixel of the image is checked, not just the red ones, so a block that is
                // one column too wide fails as surely as one that is too narrow. The colour comes
                // out opaque although 0x12 was passed as alpha.
                EXPECT_EQ(img->getPixel32(x, y), expected ? 0xFFFF0000u : 0u)
                    << "scale " << r.scale << " autoscale " << r.autoscale << " at " << x << "," << y;
                red += expected;
            }
        // Guards the table itself: a row that lists a pixel twice or outside the 6 x 6 image would
        // otherwise go unnoticed, because the loop never meets it as a separate pixel.
        EXPECT_EQ(red, static_cast<int>(r.set.size()));
        // Reading takes the same game coordinate and finds the block just written. The answer
        // carries no alpha: 0xFF0000, not 0xFFFF0000.
        EXPECT_EQ(Script::imageGetPixel(img, 1, 1), 0xFF0000);
    }
    // A block partly outside the image sets what is inside and nothing else.
    Engine::SCALE = 2;
    Script::imageApiAutoscale = true;
    auto small = std::make_shared<BitmapData>(3, 3, true, 0);
    // At scale 2 the block spans columns and rows 2 to 3, but a 3 x 3 image ends at 2. Of the four
    // pixels only (2, 2) exists, and the write must be clipped to it.
    Script::imageSetPixel(small, 1, 1, 0x0000FF);
    EXPECT_EQ(small->getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(small->getPixel32(1, 1), 0u);
    // Converting NaN to an int is undefined in C++, so the call has to refuse it before any
    // conversion. The trace names the argument at fault.
    Script::imageSetPixel(small, NaN, 1, 0x0000FF);
    EXPECT_TRUE(traced("imageSetPixel refused: x is NaN"));
}

TEST_F(ScriptImagesTest, NewImageSizesAreScaledAndImpossibleSizesRefused) {
    Engine::SCALE = 2;
    auto img = Script::newImage(10, 5);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 20);
    EXPECT_EQ(img->height(), 10);
    EXPECT_EQ(img->getPixel32(0, 0), 0u) << "transparent black";
    // The scale is still 2, so this shows that the switch alone decides: the same call now gives
    // 10 x 5 image pixels instead of 20 x 10.
    Script::imageApiAutoscale = false;
    img = Script::newImage(10, 5);
    EXPECT_EQ(img->width(), 10);
    EXPECT_EQ(img->height(), 5);

    // Autoscale is still off, so these are plain pixel sizes. 100000 x 10 is only a million pixels
    // and is refused all the same, so the length of one side counts and not just the area. A
    // refusal is a null pointer.
    for (double size : {0.0, -4.0, NaN, std::numeric_limits<double>::infinity(), 100000.0, 1e300})
        EXPECT_FALSE(Script::newImage(size, 10)) << size;
    EXPECT_FALSE(Script::newImage(8000, 8000)) << "64 million pixels";
    EXPECT_TRUE(traced("newImage refused"));
}

TEST_F(ScriptImagesTest, SubImageCopiesWhatLiesInsideAndFallsBackToOnePixel) {
    // The values 1 to 16 all have alpha 0. They must come back exactly, which shows that a copy
    // keeps the colour bits even under a fully transparent alpha.
    auto src = image(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    auto part = Script::getSubImage(src, 1, 1, 2, 2);
    ASSERT_TRUE(part);
    // Row 1 of the source is 5, 6, 7, 8 and row 2 is 9, 10, 11, 12; columns 1 and 2 of them give
    // 6, 7 and 10, 11.
    EXPECT_EQ(pixelsOf(*part), (Pixels{6, 7, 10, 11}));

    // Past the right and bottom edges: the inside part, the rest the platform's default fill.
    part = Script::getSubImage(src, 2, 2, 3, 3);
    // The part keeps the size asked for, although only columns and rows 2 and 3 exist in the
    // source. The third column and the third row of the result therefore hold the fill, opaque
    // white.
    ASSERT_EQ(part->width(), 3);
    EXPECT_EQ(pixelsOf(*part), (Pixels{11, 12, 0xFFFFFFFF, 15, 16, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));

    // A start on the far edge (4 in a 4 wide image) has nothing to copy. A negative start is
    // refused even where the rectangle would still overlap the image, as {-1, 0, 2, 2} does, while
    // running past the right or bottom edge is allowed.
    struct Bad {
        double x, y, w, h;
    } bad[] = {{4, 0, 1, 1}, {0, 4, 1, 1}, {0, 0, 0, 2}, {0, 0, 2, -1}, {-1, 0, 2, 2}, {NaN, 0, 1, 1},
               {0, 0, 100000, 100000}};
    for (const Bad& b : bad) {
        auto one = Script::getSubImage(src, b.x, b.y, b.w, b.h);
        // Unlike newImage, which answers null for a size it refuses, this call gives a 1 x 1
        // image, so the caller can use the result without a null check. A null source is treated
        // the same way.
        ASSERT_TRUE(one);
        EXPECT_EQ(one->width(), 1);
        EXPECT_EQ(one->height(), 1);
    }
    EXPECT_EQ(Script::getSubImage(nullptr, 0, 0, 1, 1)->width(), 1);
}

TEST_F(ScriptImagesTest, MaskErasesWhereItIsOpaqueOnlyWhereItOverlaps) {
    // Opaque at the start, so the alpha left afterwards shows how much a mask pixel took away.
    // Only the alpha is lowered: the colour 0x112233 stays, even where the alpha ends at 0.
    constexpr std::uint32_t IMG = 0xFF112233;
    struct Row {
        double x, y;
        std::uint32_t maskPixel;
        Pixels expected;  // the 4 x 2 image afterwards
    } rows[] = {
        // Half outside on the left: the mask's right half clears columns 0 and 1.
        {-2, 0, 0xFF000000, {0x00112233, 0x00112233, IMG, IMG, 0x00112233, 0x00112233, IMG, IMG}},
        // Past the right and bottom edges: only the bottom-right pixel overlaps.
        {3, 1, 0xFF000000, {IMG, IMG, IMG, IMG, IMG, IMG, IMG, 0x00112233}},
        // A half-transparent mask: (256 - 128) * 255 >> 8 = 127.
        {0, 0, 0x80000000, Pixels(8, 0x7F112233)},
        // Wholly outside: nothing changes.
        {4, 0, 0xFF000000, Pixels(8, IMG)},
        {-4, 0, 0xFF000000, Pixels(8, IMG)},
        {0, -2, 0xFF000000, Pixels(8, IMG)},
    };
    for (const Row& r : rows) {
        // Both images are made anew for each row, because the call changes its first argument in
        // place and the next row has to start from opaque pixels.
        auto img = image(4, 2, Pixels(8, IMG));
        auto mask = image(4, 2, Pixels(8, r.maskPixel));
        // By the formula in the table, a mask alpha of 255 leaves (256 - 255) * 255 >> 8 = 0. An
        // opaque mask thus clears completely, without a remainder of 1 from rounding.
        Script::clearImageUsingMask(img, mask, r.x, r.y);
        EXPECT_EQ(pixelsOf(*img), r.expected) << "mask at " << r.x << "," << r.y;
    }
    // Coordinates near the Int limits do not wrap into the image.
    auto img = image(4, 2, Pixels(8, IMG));
    // The mask lies far to the left and overlaps nothing. Turning the offset round and adding the
    // mask's width, 2147483647 + 3, would overflow an Int and could seem to reach the image.
    Script::clearImageUsingMask(img, image(3, 2, Pixels(6, 0xFF000000)), -2147483647.0, 0);
    EXPECT_EQ(pixelsOf(*img), Pixels(8, IMG));
}

TEST_F(ScriptImagesTest, AMaskThatIsTheImageItselfIsReadBeforeItIsWritten) {
    // Every mask pixel is read as it was before the call, even where the
    // mask is the image and an earlier pixel of the overlap was written.
    auto img = image(3, 1, Pixels(3, 0xFF112233));
    // Column c is cut by mask column c - 1, so column 0 stays and columns 1 and 2 are cleared. A
    // plain pass from left to right would clear column 1 first, then read it as a transparent mask
    // pixel and leave column 2 opaque.
    Script::clearImageUsingMask(img, img, 1, 0);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF112233, 0x00112233, 0x00112233}));
    auto up = image(1, 3, Pixels(3, 0xFF112233));
    // The opposite direction: row r is cut by mask row r + 1. Here a pass from the bottom up would
    // go wrong, so one fixed order of writing cannot satisfy both cases.
    Script::clearImageUsingMask(up, up, 0, -1);
    EXPECT_EQ(pixelsOf(*up), (Pixels{0x00112233, 0x00112233, 0xFF112233}));
}

TEST_F(ScriptImagesTest, FlipsMirrorInPlace) {
    const Pixels start{1, 2, 3, 4, 5, 6};  // 3 x 2
    auto img = image(3, 2, start);
    // Each row is reversed by itself: 1 2 3 and 4 5 6 become 3 2 1 and 6 5 4.
    Script::flipImageHorizontal(img);
    EXPECT_EQ(pixelsOf(*img), (Pixels{3, 2, 1, 6, 5, 4}));
    // This works on the picture already flipped, so the two flips together make a half turn and
    // the list comes out as the start read backwards.
    Script::flipImageVertical(img);
    EXPECT_EQ(pixelsOf(*img), (Pixels{6, 5, 4, 3, 2, 1}));
    // With an odd number of rows the middle one has no partner to change places with and must stay
    // where it is.
    auto odd = image(1, 3, {7, 8, 9});
    Script::flipImageVertical(odd);
    EXPECT_EQ(pixelsOf(*odd), (Pixels{9, 8, 7}));
    // There is no result to look at; the test passes when a null image is ignored instead of being
    // dereferenced.
    Script::flipImageHorizontal(nullptr);
}

TEST_F(ScriptImagesTest, SwapColorTouchesOnlyOpaquePixelsOfTheOldColour) {
    // Opaque red, half transparent red, opaque green and fully transparent red. Only the first
    // matches in both colour and alpha, so it alone may change.
    auto img = image(4, 1, {0xFFFF0000, 0x80FF0000, 0xFF00FF00, 0x00FF0000});
    Script::imageSwapColor(img, 0xFF0000, 0x0000FF);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF0000FF, 0x80FF0000, 0xFF00FF00, 0x00FF0000}));
}

TEST_F(ScriptImagesTest, FillClearAndRetain) {
    auto img = std::make_shared<BitmapData>(3, 2, true, 0);
    // The colour is given without alpha and the fill makes it opaque.
    Script::fillImage(img, 0x00FF00);
    EXPECT_EQ(img->getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_EQ(Script::imageGetPixel(img, 2, 1), 0x00FF00);
    // The rectangle starts at column 1 and is 5 wide, but the image ends at column 2, so it is cut
    // to two pixels of the top row. They become 0 altogether, whereas erasing by mask keeps the
    // colour bits.
    Script::clearImagePartially(img, 1, 0, 5, 1);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF00FF00, 0, 0, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}));
    // The counterpart of erasing: the pixel keeps as much alpha as the mask has. Opaque green
    // under a mask alpha of 0x40 becomes 0x4000FF00, and the 1 x 1 mask placed at (0, 1) reaches
    // just that pixel.
    Script::retainImageUsingMask(img, image(1, 1, {0x40000000}), 0, 1);
    EXPECT_EQ(img->getPixel32(0, 1), 0x4000FF00u);
    Script::clearImage(img);
    EXPECT_EQ(pixelsOf(*img), Pixels(6, 0));
    // A null image reads as 0, which a caller cannot tell from a black or a cleared pixel.
    EXPECT_EQ(Script::imageGetPixel(nullptr, 0, 0), 0);
}

TEST_F(ScriptImagesTest, DrawWithNormalBlendMergesAlpha) {
    auto dest = image(2, 1, {0xFF0000FF, 0xFF0000FF});
    // The source is red with alpha 0. Copying it would put 0x00FF0000 into the destination and
    // punch a hole in it; blending has to leave the blue pixel alone.
    Script::drawImageOnImage(image(1, 1, {0x00FF0000}), dest, 1, 0, platform::display::BlendMode::NORMAL);
    EXPECT_EQ(pixelsOf(*dest), (Pixels{0xFF0000FF, 0xFF0000FF})) << "a transparent source leaves the destination";
    Script::drawImageOnImage(image(1, 1, {0xFFFF0000}), dest, 1, 0, platform::display::BlendMode::NORMAL);
    EXPECT_EQ(dest->getPixel32(1, 0), 0xFFFF0000u);
    // The blend mode is left to its default here. An opaque source covers the destination pixel
    // completely.
    Script::drawImageOnImage(image(1, 1, {0xFF00FF00}), dest, 0, 0);
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFF00FF00u);
    Script::drawImageOnImage(nullptr, dest, 0, 0);
}

TEST_F(ScriptImagesTest, ResizeMakesTruncatedSizesAndRefusesImpossibleOnes) {
    auto img = std::make_shared<BitmapData>(3, 3, true, 0xFFFF0000);
    // 3 * 0.5 = 1.5 is cut to 1, not rounded up to 2.
    auto half = Script::resizeImage(img, 0.5, 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 1);
    EXPECT_EQ(half->height(), 1);
    auto twice = Script::resizeImage(img, 2, 1, false);
    EXPECT_EQ(twice->width(), 6);
    // The last column and row are checked because a scaled copy that stops short would leave
    // exactly these pixels unpainted.
    EXPECT_EQ(twice->getPixel32(5, 2), 0xFFFF0000u);
    EXPECT_EQ(img->width(), 3) << "the source stays";
    // The factor 0.1 is refused for its result, not for itself: 3 * 0.1 = 0.3 is cut to a width of
    // 0. At the other end, 3 * 1e9 is beyond what an Int can hold.
    for (double s : {0.1, 0.0, -1.0, NaN, 1e9}) EXPECT_FALSE(Script::resizeImage(img, s, 1)) << s;
}

TEST_F(ScriptImagesTest, TextFormOfARedPixelAndBack) {
    auto red = image(1, 1, {0xFFFF0000});
    const std::string text = Script::imageToText(red);
    // The form is width, height and the pixel data in Base64, divided by semicolons. One pixel is
    // four bytes, which Base64 pads to eight characters.
    EXPECT_EQ(text, "1;1;//8AAA==");
    auto back = Script::imageFromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 1);
    EXPECT_EQ(pixelsOf(*back), (Pixels{0xFFFF0000}));

    // One half transparent pixel and one with alpha 0 that still has a blue value of 1. Both must
    // survive the round trip bit for bit, which a form that multiplies colour by alpha could not
    // do.
    auto wide = image(2, 1, {0x80102030, 0x00000001});
    EXPECT_EQ(Script::imageToText(wide).substr(0, 4), "2;1;");
    EXPECT_EQ(pixelsOf(*Script::imageFromText(Script::imageToText(wide))), (Pixels{0x80102030, 0x00000001}));
    EXPECT_EQ(Script::imageToText(nullptr), "");
    // Every length of the last Base64 group: 4, 8, 12 and 16 bytes of pixels.
    for (int w = 1; w <= 4; ++w) {
        Pixels some;
        // The factor gives each pixel four different bytes, for i = 0 the value 0x070E151C, so a
        // changed byte order would show. Widths 1 to 4 leave 1, 2, 0 and 1 bytes over after groups
        // of three, which covers every kind of Base64 padding.
        for (int i = 0; i < w; ++i) some.push_back(0x01020304u * static_cast<std::uint32_t>(i + 7));
        auto img = image(w, 1, some);
        EXPECT_EQ(Script::imageToText(img), std::to_string(w) + ";1;" + Script::toBase64(img->getPixels(img->rect())));
    }
}

TEST_F(ScriptImagesTest, TextFormReadsOnlyTheThirdPieceAsPixels) {
    // The text is split at every ";": what follows a fourth piece is not pixels.
    for (const char* text : {"1;1;//8AAA==;", "1;1;//8AAA==;note;more"}) {
        // The closing semicolon of the first text makes an empty fourth piece, and the second text
        // has two real ones. Neither may be joined to the pixel data, where it would spoil the
        // Base64.
        auto back = Script::imageFromText(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(pixelsOf(*back), (Pixels{0xFFFF0000})) << text;
    }
}

TEST_F(ScriptImagesTest, TextFormRefusesImpossibleSizesBadBase64AndShortPixels) {
    // A size that is no number counts as 0, hence "0 x 0 pixels" for both "x;y;" and the empty
    // text. The size is judged before the pixels: the first row has no pixel data, yet the message
    // speaks of the size. The third row needs 2 * 1 * 4 = 8 bytes.
    struct Row {
        const char* text;
        const char* traceText;
    } rows[] = {
        {"100000;100000;", "100000 x 100000 pixels is not possible"},
        {"1;1;!!!!", "not Base64"},
        {"2;1;//8AAA==", "needs 8 bytes of pixels, the text has 4"},
        {"x;y;", "0 x 0 pixels"},
        {"", "0 x 0 pixels"},
        {"-1;4;", "-1 x 4 pixels"},
        {"99999999999999999999;1;", "is not possible"},
    };
    for (const Row& r : rows) {
        // Two rows expect the same message, so the lines of the earlier row must go or they would
        // satisfy the later check.
        recorder->clear();
        EXPECT_FALSE(Script::imageFromText(r.text)) << r.text;
        EXPECT_TRUE(traced(r.traceText)) << r.text;
    }
}

TEST_F(ScriptImagesTest, FixedFiltersAndTheFilterOfAnInstance) {
    // The creators return the general filter type. The cast gives null when the filter is no
    // colour matrix, which the next line catches before the matrix is read.
    auto gray = std::dynamic_pointer_cast<platform::display::ColorMatrixFilter>(Script::createGrayscaleFilter());
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->matrix()[0], 0.5);
    // Each output channel takes five values, so index 18 is 3 * 5 + 3: the share of the old alpha
    // in the new one. At 1 the filter leaves transparency alone.
    EXPECT_EQ(gray->matrix()[18], 1);
    auto img = image(1, 1, {0xFF808080});
    // The filter is applied to the pixels in place. Each channel becomes 0.5 * 128 * 3 = 192,
    // which is 0xC0; the negative filter below then works on that result and gives 255 - 192 = 63,
    // or 0x3F.
    Script::filterImage(img, Script::createGrayscaleFilter());
    EXPECT_EQ(img->getPixel32(0, 0), 0xFFC0C0C0u) << "0.5 weights make mid-grey brighter";
    Script::filterImage(img, Script::createNegativeFilter());
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF3F3F3Fu);

    // Every creator's matrix, row by row (red, green, blue, alpha; each R, G, B, A, offset).
    constexpr double lr = 0.212671, lg = 0.71516, lb = 0.072169;
    // An output channel is the weighted sum of R, G, B and A plus the offset. In the sepia matrix
    // a grey of 100 gives a red of 34 + 33 + 33 + 30 = 130. Brightness is a percentage of 255, so
    // 20 becomes an offset of 51 and -100 one of -255.
    struct Case {
        const char* name;
        Script::ImageFilter filter;
        std::vector<double> matrix;
    } cases[] = {
        {"sepia", Script::createSepiaFilter(),
         {0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0}},
        {"negative", Script::createNegativeFilter(),
         {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}},
        // Half of red: each row keeps half its own channel and adds half of red's share of the luma.
        {"tint red 0.5", Script::createTintFilter(0xFF0000, 0.5),
         {0.5 * lr + 0.5, 0.5 * lg, 0.5 * lb, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 1, 0}},
        {"tint blue, whole", Script::createTintFilter(0x0000FF, 1),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, lr, lg, lb, 0, 0, 0, 0, 0, 1, 0}},
        // A quarter turn: sin 1, cos 0.
        {"hue 90", Script::createHueFilter(90),
         {0, 0, 1, 0, 0, lr + 0.143, lg + 0.140, lb - 0.283, 0, 0, 2 * lr - 1, 2 * lg, 2 * lb, 0, 0, 0, 0, 0, 1, 0}},
        {"hue 0", Script::createHueFilter(0), {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"saturation 50", Script::createSaturationFilter(50),
         {lr / 2 + 0.5, lg / 2, lb / 2, 0, 0, lr / 2, lg / 2 + 0.5, lb / 2, 0, 0, lr / 2, lg / 2, lb / 2 + 0.5, 0, 0,
          0, 0, 0, 1, 0}},
        {"saturation 0", Script::createSaturationFilter(0),
         {lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, 0, 0, 0, 1, 0}},
        {"brightness 20", Script::createBrightnessFilter(20),
         {1, 0, 0, 0, 51, 0, 1, 0, 0, 51, 0, 0, 1, 0, 51, 0, 0, 0, 1, 0}},
        {"brightness -100", Script::createBrightnessFilter(-100),
         {1, 0, 0, 0, -255, 0, 1, 0, 0, -255, 0, 0, 1, 0, -255, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = std::dynamic_pointer_cast<platform::display::ColorMatrixFilter>(c.filter);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->matrix().size(), 20u);
        // The matrices are computed in floating point, where the cosine of a quarter turn is not
        // exactly 0, so the values are compared with a small tolerance.
        for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(m->matrix()[i], c.matrix[i], 1e-9) << "value " << i;
    }
    // A value that is not finite would spread into the matrix and from there into every filtered
    // pixel, so the creators answer null instead of a filter.
    for (double bad : {NaN, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(Script::createHueFilter(bad));
        EXPECT_FALSE(Script::createTintFilter(0xFF0000, bad));
        EXPECT_FALSE(Script::createSaturationFilter(bad));
        EXPECT_FALSE(Script::createBrightnessFilter(bad));
    }

    // From here on the filter sits on the displayed picture inside the wrapper and is looked up in
    // its filter list; the pixels of the image are not what is checked.
    auto instance = std::make_shared<BitmapWrapper>(std::make_shared<platform::display::Bitmap>(img));
    auto first = Script::createSepiaFilter(), second = Script::createNegativeFilter();
    Script::setFilterForImage(instance.get(), first);
    Script::setFilterForImage(instance.get(), second);
    ASSERT_EQ(instance->img->filters().size(), 1u) << "each call replaces the picture's filter";
    // The pointers are compared, so the list must hold the very filter that was passed and not an
    // equal one.
    EXPECT_EQ(instance->img->filters()[0], second);
    Script::clearFiltersForImage(instance.get());
    EXPECT_TRUE(instance->img->filters().empty());
}

// ---------------------------------------------------------------- instances on the engine's layers

class ScriptImageInstancesTest : public ScriptImagesTest {
protected:
    // The harness has its own recorder, and being made later it is the one that hears the traces.
    // If the pointer stayed on the base fixture's recorder, traced() would search the wrong lines.
    void SetUp() override {
        harness = std::make_unique<testing::EngineHarness>();
        recorder = &harness->trace;
    }
    // The order matters. The actor goes while its engine still exists, and the recorder pointer
    // returns to the base member before the harness that owns the other recorder is deleted. A
    // test that made no actor skips the first step.
    void TearDown() override {
        if (actor) actor->destroy();
        actor.reset();
        recorder = &trace;
        harness.reset();
        ScriptImagesTest::TearDown();
    }
    // The shared pointer is needed, not just convenient: an instance that none holds is refused
    // when attached. The caller must keep the result while it uses the raw pointer.
    std::shared_ptr<BitmapWrapper> instance() {
        return std::make_shared<BitmapWrapper>(
            std::make_shared<platform::display::Bitmap>(std::make_shared<BitmapData>(4, 4)));
    }
    // The fixture holds the actor, so the reference stays good until TearDown destroys it. Call it
    // once per test: a second call would replace the first actor without destroy().
    Actor& makeActor() {
        ActorArgs args;
        args.engine = &harness->engine();
        args.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
        actor = Actor::create(args);
        return *actor;
    }
    std::unique_ptr<testing::EngineHarness> harness;
    std::shared_ptr<Actor> actor;
};

TEST_F(ScriptImageInstancesTest, AttachingElsewhereLeavesTheOldAttachList) {
    Actor& a = makeActor();
    Layer* layer = harness->engine().layers.topLayer;
    ASSERT_TRUE(layer);
    auto img = instance();
    // Children are numbered from 0, so the count before attaching is the index an image added on
    // top will get.
    const int before = a.numChildren();
    Script::attachImageToActor(img.get(), &a, 5, 6);
    EXPECT_EQ(img->parent(), &a);
    EXPECT_EQ(a.getChildIndex(img.get()), before) << "no position: above the actor's picture";
    ASSERT_EQ(a.attachedImages.size(), 1u);
    EXPECT_EQ(img->get_imgX(), 5);

    // The image is still on the actor. Attaching it elsewhere has to move it: the parent changes,
    // and its entry leaves the actor's list and joins the layer's, so the two never disagree.
    Script::attachImageToLayer(img.get(), layer, 1, 2);
    EXPECT_EQ(img->parent(), layer);
    EXPECT_TRUE(a.attachedImages.empty());
    EXPECT_EQ(layer->attachedImages.size(), 1u);
    // A repeated attach to the same parent only updates the position; a second entry in the list
    // would outlive the removal of the first.
    Script::attachImageToLayer(img.get(), layer, 3, 4);
    EXPECT_EQ(layer->attachedImages.size(), 1u) << "attaching twice keeps one entry";
    EXPECT_EQ(img->get_imgY(), 4);

    Script::attachImageToActor(img.get(), &a, 0, 0, Script::BACK);
    EXPECT_EQ(a.getChildIndex(img.get()), 0) << "position 2: behind the actor's picture";
    EXPECT_TRUE(layer->attachedImages.empty());

    // The HUD is a layer too and keeps the same kind of list. The image goes in as its last child,
    // above what is already there.
    Script::attachImageToHUD(img.get(), 7, 8);
    Layer& hud = *harness->engine().hudLayer;
    EXPECT_EQ(img->parent(), &hud);
    EXPECT_EQ(hud.getChildIndex(img.get()), hud.numChildren() - 1);
    EXPECT_TRUE(a.attachedImages.empty());
    // Removal has to undo both sides, the parent of the image and the entry in the parent's list.
    Script::removeImage(img.get());
    EXPECT_EQ(img->parent(), nullptr);
    EXPECT_TRUE(hud.attachedImages.empty());

    // An instance no shared pointer holds cannot be kept by a parent: refused.
    BitmapWrapper loose(nullptr);
    Script::attachImageToLayer(&loose, layer, 0, 0);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_TRUE(traced("not held by a shared pointer"));
}

TEST_F(ScriptImageInstancesTest, OrderingStaysInsideTheParentsChildren) {
    Layer* layer = harness->engine().layers.topLayer;
    auto a = instance(), b = instance();
    Script::attachImageToLayer(a.get(), layer, 0, 0);
    Script::attachImageToLayer(b.get(), layer, 0, 0);
    // The layer may have other children, so the top index is taken from the count and not assumed
    // to be 1.
    const int top = layer->numChildren() - 1;
    EXPECT_EQ(Script::getOrderForImage(b.get()), top);
    Script::bringImageForward(b.get());
    EXPECT_EQ(Script::getOrderForImage(b.get()), top) << "the topmost stays";
    // From the bottom, one step back must not go below 0, and one step forward then leads to
    // exactly 1.
    Script::bringImageToBack(b.get());
    EXPECT_EQ(Script::getOrderForImage(b.get()), 0);
    Script::bringImageBack(b.get());
    EXPECT_EQ(Script::getOrderForImage(b.get()), 0) << "child 0 stays";
    Script::bringImageForward(b.get());
    EXPECT_EQ(Script::getOrderForImage(b.get()), 1);
    Script::bringImagetoFront(b.get());
    EXPECT_EQ(Script::getOrderForImage(b.get()), top);
    // The three bad orders are ignored rather than clamped: pulling -1 up to 0 would have sent the
    // image to the back, and the check after them would see it.
    Script::setOrderForImage(b.get(), top + 1);
    Script::setOrderForImage(b.get(), -1);
    Script::setOrderForImage(b.get(), NaN);
    EXPECT_EQ(Script::getOrderForImage(b.get()), top);
    EXPECT_EQ(Script::getOrderForImage(nullptr), -1);
    // The temporary shared pointer lives until the end of the whole expression, so the raw pointer
    // is valid during the call. An image without a parent has no order, and -1 says so, as for
    // null.
    EXPECT_EQ(Script::getOrderForImage(instance().get()), -1);
}

TEST_F(ScriptImageInstancesTest, TweensMoveTheInstanceWithTheEngineStep) {
    auto img = instance();
    Script::attachImageToHUD(img.get(), 0, 0);
    // Four tweens run on one instance at once, each on its own property, and none may cancel
    // another. Their durations are in seconds, while the harness counts in milliseconds.
    Script::moveImageTo(img.get(), 100, 50, 1);
    Script::fadeImageTo(img.get(), 0, 1);
    Script::spinImageBy(img.get(), 90, 1);
    Script::growImageTo(img.get(), 3, 3, 1);
    harness->run(500, 10);
    // After 500 ms of 1 s each value is halfway: x from 0 to 100 at 50, alpha from 1 to 0 at 0.5,
    // rotation at 45 and scale from 1 to 3 at 2. The tolerances allow for steps of 10 ms.
    EXPECT_NEAR(img->get_imgX(), 50, 2);
    EXPECT_NEAR(img->alpha(), 0.5, 0.02);
    EXPECT_NEAR(img->rotation(), 45, 2);
    EXPECT_NEAR(img->scaleX(), 2, 0.05);
    harness->run(600, 10);
    // By now 1100 ms have run, so the tween is over and the value must be the exact target, not a
    // near miss from the last step.
    EXPECT_EQ(img->get_imgX(), 100);
    EXPECT_EQ(img->get_imgY(), 50);
    // The move is relative to where the first tween ended: 100 + 10 = 110.
    Script::moveImageBy(img.get(), 10, 0, 0);
    harness->frame(10);
    EXPECT_EQ(img->get_imgX(), 110);
    Script::moveImageTo(img.get(), 0, 0, NaN);
    EXPECT_TRUE(traced("moveImageTo refused"));
}

// One rule for a negative duration in every tween of the script API: the
// value does not move inside the call, and the target is reached at the
// next step. Every image tween in both forms, the actor tweens and the
// layer fade, with a long and a clamped duration; a duration above -1 ms is
// 0 ms, which lands inside the call as tweenNumber's does (a layer's fade
// of 0 ends at the next step).
TEST_F(ScriptImageInstancesTest, EveryTweenLandsANegativeDurationAtTheNextStep) {
    // One row per tween: start begins it with the given duration, read returns the value it moves,
    // and target is where that value must end. Values start at 0, or at 1 for scale and alpha, so
    // the To and By forms can share a target.
    struct Form {
        const char* name;
        std::function<void(BitmapWrapper&, Actor&, double)> start;
        std::function<double(BitmapWrapper&, Actor&)> read;
        double target;
    };
    RegularLayer* layer = harness->engine().layers.topLayer;
    ASSERT_TRUE(layer);
    const Form forms[] = {
        {"fadeImageTo", [](BitmapWrapper& i, Actor&, double d) { Script::fadeImageTo(&i, 0.25, d); },
         [](BitmapWrapper& i, Actor&) { return i.alpha(); }, 0.25},
        {"moveImageTo", [](BitmapWrapper& i, Actor&, double d) { Script::moveImageTo(&i, 40, 0, d); },
         [](BitmapWrapper& i, Actor&) { return i.get_imgX(); }, 40},
        {"moveImageBy", [](BitmapWrapper& i, Actor&, double d) { Script::moveImageBy(&i, 40, 0, d); },
         [](BitmapWrapper& i, Actor&) { return i.get_imgX(); }, 40},
        {"spinImageTo", [](BitmapWrapper& i, Actor&, double d) { Script::spinImageTo(&i, 30, d); },
         [](BitmapWrapper& i, Actor&) { return i.rotation(); }, 30},
        {"spinImageBy", [](BitmapWrapper& i, Actor&, double d) { Script::spinImageBy(&i, 30, d); },
         [](BitmapWrapper& i, Actor&) { return i.rotation(); }, 30},
        {"growImageTo", [](BitmapWrapper& i, Actor&, double d) { Script::growImageTo(&i, 2, 2, d); },
         [](BitmapWrapper& i, Actor&) { return i.scaleX(); }, 2},
        {"actor moveTo", [](BitmapWrapper&, Actor& a, double d) { a.moveTo(40, 0, d); },
         [](BitmapWrapper&, Actor& a) { return a.getX(); }, 40},
        {"actor moveBy", [](BitmapWrapper&, Actor& a, double d) { a.moveBy(40, 0, d); },
         [](BitmapWrapper&, Actor& a) { return a.getX(); }, 40},
        {"actor spinTo", [](BitmapWrapper&, Actor& a, double d) { a.spinTo(30, d); },
         [](BitmapWrapper&, Actor& a) { return a.getAngleInDegrees(); }, 30},
        {"actor spinBy", [](BitmapWrapper&, Actor& a, double d) { a.spinBy(30, d); },
         [](BitmapWrapper&, Actor& a) { return a.getAngleInDegrees(); }, 30},
        {"actor growTo", [](BitmapWrapper&, Actor& a, double d) { a.growTo(2, 2, d); },
         [](BitmapWrapper&, Actor& a) { return a.realScaleX; }, 2},
        {"actor fadeTo", [](BitmapWrapper&, Actor& a, double d) { a.fadeTo(0.25, d); },
         [](BitmapWrapper&, Actor& a) { return a.alpha(); }, 0.25},
        {"fadeTileLayerTo", [layer](BitmapWrapper&, Actor&, double d) { Script::fadeTileLayerTo(layer, 0.25, d); },
         [layer](BitmapWrapper&, Actor&) { return layer->alpha(); }, 0.25},
    };
    Actor& a = makeActor();
    // In milliseconds these are -1000, -0.4, which is cut to 0, and a number far beyond the Int
    // range that has to be clamped before it is converted.
    for (double seconds : {-1.0, -0.0004, -1e300}) {
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(f.name) + " over " + std::to_string(seconds) + " s");
            auto img = instance();
            Script::attachImageToHUD(img.get(), 0, 0);
            // The actor and the layer serve every round. If a value were still at the target from
            // the round before, a tween that did nothing would pass.
            a.setX(0);
            a.setAngle(0);
            a.realScaleX = a.realScaleY = 1;
            a.setAlpha(1);
            layer->setAlpha(1);
            harness->frame(10);
            const double before = f.read(*img, a);
            f.start(*img, a, seconds);
            const bool atOnce = seconds > -0.001 && std::string(f.name) != "fadeTileLayerTo";
            if (atOnce)
                EXPECT_NEAR(f.read(*img, a), f.target, 1e-9) << "a duration of 0 ms lands inside the call";
            else
                EXPECT_EQ(f.read(*img, a), before) << "moved inside the call";
            // A single step must be enough. A negative duration that was counted as time still to
            // run would leave the value short of its target here.
            harness->frame(10);
            EXPECT_NEAR(f.read(*img, a), f.target, 1e-9);
            // Takes the image off the HUD before its shared pointer ends with the round, so images
            // do not pile up there from one form to the next.
            Script::removeImage(img.get());
        }
    }
}

}  // namespace
}  // namespace velmora
