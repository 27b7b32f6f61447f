// Text drawn into an image by the bitmap font itself: glyph rectangles copied
// from the page, placed, scaled, tinted and faded, without a renderer.
#include "graphics/fonts/BitmapFont.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/fonts/DefaultFontGenerator.h"
#include "platform/display/BitmapData.h"

namespace velmora {
namespace {

using platform::display::BitmapData;

// The rows of "A" in the built-in font.
const char* const LETTER_A[] = {"01100", "10010", "10010", "11110", "10010", "00000"};

class BitmapFontRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        DefaultFontGenerator::generateAndStoreDefaultFont();
        font = BitmapFont::fetch("default");
        ASSERT_TRUE(font);
    }
    void TearDown() override { BitmapFont::resetStatics(); }
    std::shared_ptr<BitmapFont> font;
};

TEST_F(BitmapFontRenderTest, RenderToImgPlacesTintsScalesAndFadesTheGlyphs) {
    struct Case {
        const char* name;
        std::uint32_t colour;
        double alpha;
        double scale;
        bool useColor;
        std::uint32_t on;  // a glyph pixel
    };
    const Case cases[] = {
        {"white as drawn", 0xFF0000, 1, 1, false, 0xFFFFFFFF},
        {"tinted red", 0xFF0000, 1, 1, true, 0xFFFF0000},
        {"half opaque", 0x00FF00, 0.5, 1, true, 0x8000FF00},
        {"twice the size", 0x0000FF, 1, 2, true, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData img(24, 20, true, 0);
        font->renderToImg(img, " A", c.colour, c.alpha, 1, 2, 0, c.scale, c.useColor);
        // The space is not drawn but moves the pen by its advance.
        const int left = 1 + static_cast<int>(font->glyph(' ')->xadvance * c.scale);
        const int s = static_cast<int>(c.scale);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                const int col = (x - left) / s, row = (y - 2) / s;
                const bool inside = x >= left && y >= 2 && col < 5 && row < 6;
                const bool on = inside && LETTER_A[row][col] == '1';
                EXPECT_EQ(img.getPixel32(x, y), on ? c.on : 0u) << x << ", " << y;
            }
    }
}

TEST_F(BitmapFontRenderTest, RenderToImgBlendsOverWhatTheImageHolds) {
    BitmapData img(8, 8, true, 0xFF0000FF);
    font->renderToImg(img, "A", 0xFFFFFF, 0.5, 0, 0, 0, 1, true);
    EXPECT_EQ(img.getPixel32(1, 0), 0xFF8080FFu);  // half white over blue
    EXPECT_EQ(img.getPixel32(0, 0), 0xFF0000FFu);
    // Nothing to draw from, nothing drawn.
    BitmapFont empty;
    empty.renderToImg(img, "A", 0, 1, 0, 0, 0, 1, true);
    EXPECT_EQ(img.getPixel32(0, 0), 0xFF0000FFu);
}

}  // namespace
}  // namespace velmora
