/*
 * Checks how a font gets its glyphs from a .fnt description and a .png image, both held in memory,
 * and what it measures with them. The fixture resets shared statics around a test, since the
 * default font is one static that other fonts fall back to when unloaded. Tests store files under
 * the path a font will ask for, load it, then compare widths, letter spacing or traced messages.
 * Broken input is expected to leave a font unloaded and measuring 0.
 */
#include "models/resource/Font.h"

#include <gtest/gtest.h>
#include <cmath>
#include <pugixml.hpp>

#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "support/DataInMemory.h"

using namespace velmora;
using platform::display::BitmapData;

namespace {

// Glyphs: 'A' 8 wide advancing 9, 'B' 10 wide advancing 7 (wider than its
// advance: advance becomes 10), space advancing 4.
const char* kDescription = R"(<?xml version="1.0"?>
<font>
  <info face="Test" size="12" lspace="0"/>
  <common lineHeight="14" base="11"/>
  <chars count="3">
    <char id="65" x="0" y="0" width="8" height="12" xoffset="1" yoffset="2" xadvance="9"/>
    <char id="66" x="8" y="0" width="10" height="11" xoffset="3" yoffset="1" xadvance="7"/>
    <char id="32" x="18" y="0" width="0" height="0" xoffset="0" yoffset="9" xadvance="4"/>
  </chars>
</font>)";

struct FontTest : ::testing::Test {
    test::MemoryAssets assets;
    void SetUp() override {
        Font::resetStatics();
        velmora::testing::dataWith({}, assets);
        velmora::testing::gameWithAtlases({{1, true}});
    }
    void TearDown() override {
        Font::resetStatics();
        GameModel::resetStatics();
        Data::resetStatics();
    }
    // The base path has no extension, because description and image must share it. The 32 x 16
    // image holds the glyph rectangles of kDescription, which reach x 18 and y 12.
    void addFont(const std::string& base) {
        assets.addText(base + ".fnt", kDescription);
        assets.addImage(base + ".png", BitmapData(32, 16, true, 0xFFFFFFFF));
    }
};

}  // namespace

TEST_F(FontTest, LoadsTheAngelCodeDescriptionAndMeasuresText) {
    addFont("assets/graphics/1x/font-4");
    // The constructor alone leaves this font loaded: its second argument is 1, the entry the
    // fixture set to true. Fonts given 0 below need loadGraphics().
    Font f(4, 1, "Title", false);
    ASSERT_TRUE(f.graphicsLoaded);
    ASSERT_TRUE(f.font);
    EXPECT_EQ(f.font->lineSpacing, 14);
    EXPECT_EQ(f.font->numLetters(), 3);
    EXPECT_EQ(f.getHeight(), 14);  // 'A': 12 + 2
    struct Case {
        const char* text;
        int spacing;
        double scale;
        int width;
    };
    // Spacing goes between the characters of the raw text, not after the last: "A B" at 1 is 9 + 1
    // + 4 + 1 + 10 = 25. An escape such as ~x0041 measures as one 'A', but its characters still
    // count for spacing, so "~x0041A" has 7 characters and 6 gaps, 9 + 9 + 6 = 24. Scaling 19 by
    // 1.5 gives 28.5, reported as 29.
    const Case cases[] = {
        {"A", 5, 1, 9},        {"AB", 0, 1, 19},       {"AB", 2, 1, 21},
        {"A B", 1, 1, 25},     {"AB", 0, 1.5, 29},     {"A?B", 0, 1, 19},  // no glyph: skipped, still spaced
        {"~x0041", 0, 1, 9},   {"~x0041A", 1, 1, 24},  {"", 3, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(f.font->getTextWidth(c.text, c.spacing, c.scale), c.width) << c.text;
    f.setLetterSpacing(2.7);
    EXPECT_EQ(f.getTextWidth("AB"), 21);
    EXPECT_TRUE(f.font->containsCharacter("B"));
    EXPECT_FALSE(f.font->containsCharacter("C"));
}

TEST_F(FontTest, LetterSpacingRefusesNonFiniteValuesAndClampsHugeOnes) {
    // spacing -> stored value (starting from 4), traced or not
    struct Case {
        double spacing;
        int stored;
        bool traced;
    };
    // Finite values lose their fraction towards zero and stop at the int limits. The lowest int is
    // written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {2.7, 2, false},      {-2.7, -2, false},   {std::nan(""), 4, true},           {HUGE_VAL, 4, true},
        {-HUGE_VAL, 4, true}, {1e12, 2147483647, true}, {-1e12, -2147483647 - 1, true},
    };
    for (const Case& c : cases) {
        Font f(9, 5, "Spaced", false);
        // No converted value in the table is 4, so finding 4 afterwards means the call left the
        // field alone.
        f.letterSpacing = 4;
        test::TraceCapture trace;
        f.setLetterSpacing(c.spacing);
        EXPECT_EQ(f.letterSpacing, c.stored) << c.spacing;
        EXPECT_EQ(trace.contains("setLetterSpacing"), c.traced) << c.spacing;
    }
}

TEST_F(FontTest, UnloadedFontFallsBackToTheDefaultFont) {
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    addFont("assets/graphics/default-font");
    addFont("assets/graphics/2x/font-4");
    Font def(-1, 0, "", true);
    def.loadGraphics();
    ASSERT_TRUE(def.graphicsLoaded);
    EXPECT_EQ(Font::defaultFont, def.font);
    EXPECT_TRUE(def.font->isDefault);
    EXPECT_DOUBLE_EQ(def.fontScale, 2);

    Font f(4, 1, "Title", false);
    ASSERT_TRUE(f.graphicsLoaded);
    EXPECT_NE(f.font, Font::defaultFont);
    f.setLetterSpacing(3);
    f.unloadGraphics();
    EXPECT_FALSE(f.graphicsLoaded);
    EXPECT_EQ(f.font, Font::defaultFont);
    // The spacing of 3 went with the font's own glyphs and does not carry over to the default
    // ones.
    EXPECT_EQ(f.letterSpacing, 0);
    f.unloadGraphics();  // again: nothing
    EXPECT_EQ(f.font, Font::defaultFont);
}

TEST_F(FontTest, MissingOrBrokenFilesAreTracedAndTheFontStaysUnloaded) {
    struct Case {
        const char* name;
        bool description, image;
        const char* text;
        const char* expect;
    };
    // Sizes must lie in 0..16384, offsets and advances in -16384..16384, and character codes end
    // at 1114111, which is 0x10FFFF. The xadvance case is too long for a 64-bit integer, and the
    // message still shows the digits as written.
    const Case cases[] = {
        {"no description", false, true, kDescription, "default-font.fnt is missing"},
        {"no image", true, false, kDescription, "default-font.png is missing"},
        {"description not XML", true, true, "<font><chars>", "default-font.fnt is not readable XML"},
        // Numbers no image can hold: refused before any sum of them overflows.
        {"yoffset at the int limit", true, true,
         R"(<font><chars><char id="65" width="8" height="12" yoffset="2147483647"/></chars></font>)",
         "default-font.fnt: char 65: yoffset 2147483647 is outside -16384..16384"},
        {"height at the int limit", true, true,
         R"(<font><chars><char id="65" width="8" height="2147483647"/></chars></font>)",
         "default-font.fnt: char 65: height 2147483647 is outside 0..16384"},
        {"xadvance beyond a long", true, true,
         R"(<font><chars><char id="65" xadvance="-99999999999999999999999"/></chars></font>)",
         "char 65: xadvance -99999999999999999999999 is outside -16384..16384"},
        {"code beyond Unicode", true, true, R"(<font><chars><char id="1114112"/></chars></font>)",
         "char: id 1114112 is outside 0..1114111"},
        {"line height", true, true, R"(<font><common lineHeight="-3"/><chars/></font>)",
         "common: lineHeight -3 is outside 0..16384"},
    };
    for (const auto& c : cases) {
        test::MemoryAssets own;
        velmora::testing::dataWith({}, own);
        if (c.description) own.addText(Font::DEFAULT_FONT_PATH, c.text);
        if (c.image) own.addImage(Font::DEFAULT_IMAGE_PATH, BitmapData(4, 4));
        test::TraceCapture trace;
        Font def(-1, 0, "", true);
        def.loadGraphics();
        EXPECT_FALSE(def.graphicsLoaded) << c.name;
        EXPECT_FALSE(def.font) << c.name;
        EXPECT_EQ(def.getHeight(), 0) << c.name;
        EXPECT_EQ(def.getTextWidth("AB"), 0) << c.name;
        EXPECT_FALSE(Font::defaultFont) << c.name;
        EXPECT_TRUE(trace.contains(c.expect)) << c.name;
    }
}

TEST_F(FontTest, BitmapFontTestLooksForLspaceInTheInfoElement) {
    struct Case {
        const char* xml;
        bool expect;
    };
    // The attribute has to sit on info directly inside font. Its presence decides, not its value:
    // kDescription has lspace="0" and still counts as a bitmap font further down.
    const Case cases[] = {
        {R"(<font><info face="x" lspace="1"/></font>)", true},
        {R"(<font><info face="x" size="3" bold="0"/></font>)", false},
        {R"(<font><common lspace="1"/></font>)", false},
        {R"(<other><info lspace="1"/></other>)", false},
    };
    Font f(4, 0, "Title", false);
    for (const auto& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        EXPECT_EQ(f.isBitmapFont(&doc), c.expect) << c.xml;
    }
    // Without a description: decided from the font's own file when it loads, never read again.
    EXPECT_FALSE(f.isBitmapFont());  // not loaded yet
    addFont("assets/graphics/1x/font-4");
    f.loadGraphics();
    ASSERT_TRUE(f.graphicsLoaded);
    // With the request list emptied and the file gone, a second read would either show up in
    // requests or fail, so the answers below must come from what loading kept.
    assets.requests.clear();
    assets.remove("assets/graphics/1x/font-4.fnt");
    EXPECT_TRUE(f.isBitmapFont());
    f.unloadGraphics();
    EXPECT_TRUE(f.isBitmapFont());  // still the answer for its own description
    EXPECT_TRUE(assets.requests.empty());
}
