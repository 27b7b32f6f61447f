// Text drawn into an image by the bitmap font itself: glyph rectangles copied
// from the page, placed, scaled, tinted and faded, without a renderer.
#include "graphics/fonts/BitmapFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/fonts/DefaultFontGenerator.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tileset.h"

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


// Glyph cells of the built-in font as drawn: the glyph's pixels, its empty
// spacing column and, unless it reaches below the others, its empty last row.
TEST_F(BitmapFontRenderTest, BuiltInGlyphsAreDrawnRowByRow) {
    struct Glyph {
        char c;
        std::vector<const char*> rows;
    };
    const Glyph glyphs[] = {
        {'A', {"01100", "10010", "10010", "11110", "10010", "00000"}},
        {'$', {"01000", "01110", "11000", "00110", "11100", "01000"}},
        {',', {"000", "000", "000", "000", "010", "100"}},
        {'Q', {"01100", "10010", "10010", "10010", "01100", "00010"}},
        {'Y', {"100010", "100010", "010100", "001000", "001000", "001000"}},
        {'g', {"00000", "01110", "10010", "10010", "01110", "00010", "01100"}},
        {'j', {"010", "000", "010", "010", "010", "010", "100"}},
        {'p', {"00000", "11100", "10010", "10010", "11100", "10000", "10000"}},
        {'q', {"00000", "01110", "10010", "10010", "01110", "00010", "00010"}},
        {'y', {"00000", "10010", "10010", "10010", "01110", "00010", "01100"}},
        {'_', {"0000", "0000", "0000", "0000", "1111", "0000"}},
        {'a', {"00000", "01110", "10010", "10010", "01110", "00000"}},
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(std::string(1, g.c));
        const int width = static_cast<int>(std::string_view(g.rows[0]).size());
        const int height = static_cast<int>(g.rows.size());
        ASSERT_TRUE(font->glyph(g.c));
        EXPECT_EQ(font->glyph(g.c)->xadvance, width);
        // The cell is exactly the glyph: a glyph whose last row is ink has no
        // empty row below it (an extra one would be 7 rows, as tall as g).
        const platform::display::Rectangle* cell = font->getTileset()->getRect(font->glyph(g.c)->tileID);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->width, width);
        EXPECT_EQ(cell->height, height);
        BitmapData img(10, 10, true, 0);
        font->renderToImg(img, std::string(1, g.c), 0xFFFFFF, 1, 1, 1, 0, 1, false);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool on = x >= 1 && y >= 1 && x - 1 < width && y - 1 < height && g.rows[static_cast<std::size_t>(y - 1)][x - 1] == '1';
                EXPECT_EQ(img.getPixel32(x, y), on ? 0xFFFFFFFFu : 0u) << x << ", " << y;
            }
    }
    // Underscores join into one line.
    BitmapData line(12, 8, true, 0);
    font->renderToImg(line, "___", 0xFFFFFF, 1, 0, 0, 0, 1, false);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(line.getPixel32(x, 4), 0xFFFFFFFFu) << x;
    EXPECT_EQ(font->getFontHeight(), 7);
}

}  // namespace
}  // namespace velmora
