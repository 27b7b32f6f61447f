// Text drawn into an image by the bitmap font itself: glyph rectangles copied
// from the page, placed, scaled, tinted and faded, without a renderer.
#include "graphics/fonts/BitmapFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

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

namespace velmora {
namespace {

// A description's glyphs land in the font's fields as the loader sets them:
// a code set twice counts twice, a glyph wider than its advance advances by
// its width from x offset 0, the space sits 1 row down, an empty rectangle
// becomes 1 x 1, and the characters are kept as written.
TEST(BitmapFontFieldsTest, LoadedGlyphsFillTheFieldsAndTheStore) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<font><common lineHeight="9"/><chars>
        <char id="65" x="0" y="0" width="3" height="4" xoffset="1" yoffset="2" xadvance="2"/>
        <char id="32" x="4" y="0" width="0" height="0" xoffset="0" yoffset="5" xadvance="3"/>
        <char id="233" x="5" y="0" width="2" height="3" xoffset="0" yoffset="1" xadvance="3"/>
        <char id="65" x="0" y="0" width="3" height="4" xoffset="1" yoffset="2" xadvance="2"/>
        </chars></font>)"));
    BitmapFont font;
    font.loadAngelCode(std::make_shared<BitmapData>(8, 8, true, 0xFFFFFFFFu), doc);
    EXPECT_EQ(font._num_letters, 4);
    EXPECT_EQ(font.numLetters(), 4);
    EXPECT_EQ(font._glyphs.size(), 3u);
    EXPECT_EQ(font._glyphString, "A \xC3\xA9" "A");
    ASSERT_TRUE(font._tileset);
    EXPECT_EQ(font._tileset->numRects(), 4);
    EXPECT_EQ(font._tileset->getRect(1)->width, 1) << "an empty rectangle is stored 1 x 1";
    EXPECT_EQ(font._maxHeight, 6) << "the A: height 4 at y offset 2";
    EXPECT_EQ(font.lineSpacing, 9);
    const FontSymbol& a = font._glyphs.at('A');
    EXPECT_EQ(a.xoffset, 0);
    EXPECT_EQ(a.xadvance, 3);
    EXPECT_EQ(a.yoffset, 2);
    EXPECT_EQ(a.tileID, 3) << "the later record replaces the earlier one";
    EXPECT_EQ(font._glyphs.at(' ').yoffset, 1);

    struct Case {
        const char* text;
        bool found;
    };
    for (const Case& c : {Case{"A", true}, Case{"A \xC3\xA9", true}, Case{"\xC3\xA9" "A", true}, Case{"AA", false},
                          Case{"B", false}, Case{"~x0041", false}})
        EXPECT_EQ(font.containsCharacter(c.text), c.found) << c.text;

    auto stored = std::make_shared<BitmapFont>();
    BitmapFont::store("stored", stored);
    EXPECT_EQ(BitmapFont::_storedFonts.at("stored"), stored);
    EXPECT_EQ(BitmapFont::fetch("never stored"), nullptr);
    BitmapFont::resetStatics();
    EXPECT_TRUE(BitmapFont::_storedFonts.empty());
    EXPECT_EQ(BitmapFont::ZERO_POINT.x, 0);
    EXPECT_EQ(BitmapFont::ZERO_POINT.y, 0);

    font.dispose();
    EXPECT_EQ(font._num_letters, 0);
    EXPECT_TRUE(font._glyphs.empty());
    EXPECT_FALSE(font._tileset);
}

}  // namespace
}  // namespace velmora
