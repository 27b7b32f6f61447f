/*
 * Bakes glyph pages from a real TrueType font and checks the result at pixel level. The tests pass
 * a font setup and a list of characters to the baker, then read the glyph cells it returns against
 * the page they lie on. They cover the placing of cells, the colours of fill and outline, refused
 * input and the text description made from a baked font.
 */
#include "content/FontBaker.h"

#include <gtest/gtest.h>

#include <set>

using tools::FontBaker;

namespace {
// The tests need this font installed at this path, since the baker throws on a missing file.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TEST(FontBaker, GlyphsLieOnThePageWithoutOverlapping) {
    std::vector<char32_t> chars;
    // Codes 32 to 126 are the 95 printable ASCII characters; with the 9 added below, 104 glyphs
    // are expected.
    for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
    for (char32_t c : {U'é', U'è', U'ç', U'à', U'ô', U'ê', U'\u2019', U'œ', U'€'}) chars.push_back(c);
    FontBaker::Baked font = FontBaker::bake({kSans, 18, 0xFFFFFFFF, 2, 0xFF000000}, chars);
    ASSERT_EQ(font.glyphs.size(), chars.size());
    EXPECT_GT(font.lineHeight, 18);
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const auto& g = font.glyphs[i];
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + g.width, font.page.width);
        EXPECT_LE(g.y + g.height, font.page.height);
        EXPECT_GT(g.xadvance, 0) << unsigned(g.code);
        for (std::size_t j = i + 1; j < font.glyphs.size(); ++j) {
            const auto& h = font.glyphs[j];
            // Two cells are apart if one ends before the other starts on either axis. Touching is
            // allowed: a cell at x 0 of width 10 and one at x 10 pass.
            bool apart = g.x + g.width <= h.x || h.x + h.width <= g.x || g.y + g.height <= h.y || h.y + h.height <= g.y;
            EXPECT_TRUE(apart) << unsigned(g.code) << " and " << unsigned(h.code);
        }
    }
    // The "W" has ink in its cell, the space none.
    auto inked = [&](char32_t code) {
        for (const auto& g : font.glyphs)
            if (g.code == code) {
                // Sums the alpha over the cell. A missing glyph gives -1, so the space's expected
                // 0 cannot come from an absent cell.
                int alpha = 0;
                for (int y = g.y; y < g.y + g.height; ++y)
                    for (int x = g.x; x < g.x + g.width; ++x) alpha += font.page.at(x, y)[3];
                return alpha;
            }
        return -1;
    };
    EXPECT_GT(inked(U'W'), 1000);
    EXPECT_EQ(inked(U' '), 0);
}

TEST(FontBaker, OutlineTakesItsColourAndFillTakesTheFont) {
    FontBaker::Baked font = FontBaker::bake({kSans, 40, 0xFFFF0000, 3, 0xFF0000FF}, {U'I'});
    const auto& g = font.glyphs.at(0);
    bool sawRed = false, sawBlue = false;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) {
            const std::uint8_t* p = font.page.at(x, y);
            // Only opaque, unmixed pixels count, which leaves out the blended edges between fill
            // and outline.
            if (p[3] == 255 && p[0] == 255 && p[2] == 0) sawRed = true;
            if (p[3] == 255 && p[2] == 255 && p[0] == 0) sawBlue = true;
        }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue);
}

TEST(FontBaker, RefusesACharacterTheFontLacksAndAMissingFile) {
    // One character without a glyph makes the whole bake throw, even though the "A" beside it
    // exists.
    EXPECT_THROW(FontBaker::bake({kSans, 12}, {U'A', char32_t(0xE000)}), std::runtime_error);
    EXPECT_THROW(FontBaker::bake({"/nonexistent/font.ttf", 12}, {U'A'}), std::runtime_error);
}

TEST(FontBaker, DescriptionListsEveryGlyph) {
    FontBaker::Baked font = FontBaker::bake({kSans, 12}, {U'A', U'é'});
    std::string xml = FontBaker::describe(font, "font-7.png");
    EXPECT_NE(xml.find("<char id=\"65\""), std::string::npos);
    // Codes are written in decimal: U+00E9 becomes 233.
    EXPECT_NE(xml.find("<char id=\"233\""), std::string::npos);
    EXPECT_NE(xml.find("file=\"font-7.png\""), std::string::npos);
    EXPECT_NE(xml.find("lineHeight=\"" + std::to_string(font.lineHeight) + "\""), std::string::npos);
}
