// Text labels over the built-in pixel font: layout into rows, sizes, styles
// and the setters' rules; the built-in font itself and how text becomes tiles.
#include "graphics/fonts/Label.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "support/TraceCapture.h"

namespace velmora::testing {
namespace {

// Gives each test an empty font store, so the first label made in it generates the built-in font
// again.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        BitmapFont::resetStatics();
        // The scale is a global that one test below sets to 2. SetUp puts it back, not TearDown,
        // so each test of this fixture starts from 1.
        Engine::SCALE = 1;
    }
    void TearDown() override { BitmapFont::resetStatics(); }

    // Lists the x positions in the order of the tiles. Spaces get no tile and so leave no entry,
    // only a larger step to the next glyph.
    static std::vector<double> tileXs(const platform::display::Tilemap& map) {
        std::vector<double> xs;
        for (const auto& t : map.tiles()) xs.push_back(t->x);
        return xs;
    }
};

TEST_F(LabelTest, TheBuiltInFontIsGeneratedOnFirstUseAndShared) {
    // Holds only because SetUp emptied the store; it is the label constructor on the next line
    // that fills it.
    EXPECT_EQ(BitmapFont::fetch("default"), nullptr);
    Label first;
    auto font = BitmapFont::fetch("default");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(first.get_font(), font);
    Label second;
    EXPECT_EQ(second.get_font(), font);
    EXPECT_EQ(font->numLetters(), 95);
    EXPECT_EQ(font->getFontHeight(), 7);  // the tallest cell: a glyph reaching below the line

    // "A": a 4 x 5 glyph with an empty column and an empty row, advance 5.
    const FontSymbol* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xadvance, 5);
    const auto* rect = font->getTileset()->getRect(a->tileID);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width, 5);
    EXPECT_EQ(rect->height, 6);
    const char* rows[] = {"01100", "10010", "10010", "11110", "10010", "00000"};
    const auto& image = *font->getTileset()->bitmapData();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x) {
            // The cell may lie anywhere on the font's page, so the glyph's own coordinates are
            // added to the corner of its rectangle.
            const std::uint32_t p = image.getPixel32(static_cast<int>(rect->x) + x, static_cast<int>(rect->y) + y);
            EXPECT_EQ(p, rows[y][x] == '1' ? 0xFFFFFFFFu : 0u) << "A at " << x << "," << y;
        }
    // The grey between the cells is made transparent.
    EXPECT_EQ(image.getPixel32(0, 0), 0u);
}

TEST_F(LabelTest, TextBecomesOneTilePerVisibleGlyph) {
    Label label;
    auto font = label.get_font();
    platform::display::Tilemap map(100, 10, font->getTileset());
    // With scale 2 and spacing 1 an A moves the pen by 5 * 2 + 1 = 11 and a space by 5, which puts
    // the tiles at 3, 19 and 30. In the escape, 0041 is the hexadecimal code of A.
    font->render(map, "A A~x0041", 0.5, 3, 2, 1, 2);
    // A at 3; space advances 2 * 2 + 1; A; the escape is one more A.
    ASSERT_EQ(map.numTiles(), 3);
    EXPECT_EQ(tileXs(map), (std::vector<double>{3, 3 + 11 + 5, 3 + 11 + 5 + 11}));
    EXPECT_EQ(map.tiles()[0]->scaleX, 2);
    EXPECT_EQ(map.tiles()[0]->alpha, 0.5);
    EXPECT_EQ(map.tiles()[0]->y, 2);
}

TEST_F(LabelTest, DefaultsDropEveryWordUntilTheFieldIsWidened) {
    Label label;
    EXPECT_TRUE(label.get_fixedWidth());
    EXPECT_TRUE(label.get_wordWrap());
    EXPECT_FALSE(label.get_multiLine());
    EXPECT_EQ(label.getFieldWidth(), 1);
    EXPECT_TRUE(label.cacheAsBitmap());

    label.set_text("AB CD");
    // No word fits a field 1 wide, and wrapping drops such words instead of cutting them. The
    // label without rows still measures 1 x 1, not 0.
    EXPECT_TRUE(label.rows().empty());
    EXPECT_EQ(label.layoutWidth(), 1);
    EXPECT_EQ(label.layoutHeight(), 1);

    // The text is kept although no row showed it, so widening the field lays it out without
    // another set_text.
    label.setWidth(100);
    EXPECT_EQ(label.rows(), (std::vector<std::string>{"AB CD"}));
    EXPECT_EQ(label.layoutWidth(), 100);
    EXPECT_EQ(label.layoutHeight(), 7);
    ASSERT_NE(label.characterTilemap(), nullptr);
    // Four letters, as the space has no tile.
    EXPECT_EQ(label.characterTilemap()->numTiles(), 4);
}

TEST_F(LabelTest, RowsFromBreaksWrappingAndCutting) {
    Label label;
    auto font = label.get_font();
    // Twice this less one is a pixel short of two such words with their spaces, so the wrap cases
    // get one word per row.
    const int ab = font->getTextWidth("AB ");  // a word and its space
    struct Case {
        const char* name;
        bool multiLine, wordWrap, fixedWidth;
        int width;
        std::string text;
        std::vector<std::string> rows;
    };
    // Cut mode applies with a fixed width and no word wrap, and it gives up one character more
    // than the width demands: a field as wide as ABC shows AB. That character must go as a whole.
    // Removing only the last byte of a two or three byte letter would leave a broken UTF-8
    // sequence at the end of the row.
    const Case cases[] = {
        {"escaped break, multi-line", true, true, true, 100, "AB\\nCD", {"AB", "CD"}},
        {"escaped break, single line keeps the first", false, true, true, 100, "AB\\nCD", {"AB"}},
        {"wrap at the field", true, true, true, ab * 2 - 1, "AB CD EF", {"AB", "CD", "EF"}},
        {"wrap, single line keeps the first row", false, true, true, ab * 2 - 1, "AB CD EF", {"AB"}},
        {"a word too wide alone is dropped", true, true, true, ab, "ABCDEFGH AB", {"AB"}},
        {"cut mode keeps what fits less one", false, false, true, font->getTextWidth("ABC"), "ABCDEFGH XY", {"AB"}},
        {"cut mode drops a whole character", false, false, true, font->getTextWidth("A\xC3\xA9"), "A\xC3\xA9" "B", {"A"}},
        {"cut mode, a character of three bytes", false, false, true, font->getTextWidth("A\xE2\x82\xAC"),
         "A\xE2\x82\xAC" "B", {"A"}},
        {"free width: whole lines", true, true, false, 1, "AB CD\\nEF", {"AB CD", "EF"}},
    };
    for (const Case& c : cases) {
        // A new label for each case, so no mode or row carries over from the one before.
        Label l;
        l.set_multiLine(c.multiLine);
        l.set_wordWrap(c.wordWrap);
        l.set_fixedWidth(c.fixedWidth);
        l.setWidth(c.width);
        l.set_text(c.text);
        EXPECT_EQ(l.rows(), c.rows) << c.name;
    }

    // Free width: the label is as wide as its widest line.
    Label free;
    free.set_fixedWidth(false);
    free.set_text("ABCD");
    // No width was set here: with fixedWidth off, the label grows from its initial 1 to fit the
    // line.
    EXPECT_EQ(free.layoutWidth(), font->getTextWidth("ABCD"));
}

// True when setWidth accepts a V on an L. It has to be a template, because only there does a call
// that does not compile count as false instead of stopping the build.
template <class L, class V>
concept SetsWidthFrom = requires(L& l, V v) { l.setWidth(v); };

// setWidth through a label is the field width; the display width stays
// reachable as the display object's, and a double never picks the field
// width by a silent conversion.
TEST_F(LabelTest, SetWidthIsTheFieldWidthAndTheDisplayWidthStaysReachable) {
    static_assert(!SetsWidthFrom<Label, double>);
    static_assert(SetsWidthFrom<Label, int>);
    static_assert(SetsWidthFrom<platform::display::DisplayObject, double>);
    Label label;
    label.set_text("AB CD");
    label.setWidth(100);
    EXPECT_EQ(label.getFieldWidth(), 100);
    EXPECT_EQ(label.layoutWidth(), 100);
    EXPECT_EQ(label.scaleX(), 1);
    // The qualified name picks the base class's setter, which stretches the finished picture
    // through scaleX and leaves the layout alone.
    label.DisplayObject::setWidth(50.0);
    EXPECT_EQ(label.getFieldWidth(), 100);
    EXPECT_NE(label.scaleX(), 1);
    EXPECT_NEAR(label.width(), 50, 1e-9);
    platform::display::DisplayObject& asDisplayed = label;
    // Through a base reference the same name means the display width again. The field stays at 100
    // and the label is stretched to 200.
    asDisplayed.setWidth(200.0);
    EXPECT_EQ(label.getFieldWidth(), 100);
    EXPECT_NEAR(label.width(), 200, 1e-9);
}

TEST_F(LabelTest, SetterRules) {
    Label label;
    label.set_lineSpacing(-3);
    EXPECT_EQ(label.get_lineSpacing(), 3);
    label.set_fontScale(-2);
    EXPECT_EQ(label.get_fontScale(), 2);
    label.setWidth(0);
    EXPECT_EQ(label.getFieldWidth(), 1);

    label.set_autoUpperCase(true);
    label.set_text("Hello World");
    EXPECT_EQ(label.get_text(), "HELLO WORLD");
    label.set_autoUpperCase(false);
    // Switching the option off does not bring the lower case back, since only the converted text
    // is stored.
    EXPECT_EQ(label.get_text(), "HELLO WORLD");
    Label later;
    later.set_text("abc");
    // Switching it on converts the text that is already there, without waiting for the next
    // set_text.
    later.set_autoUpperCase(true);
    EXPECT_EQ(later.get_text(), "ABC");

    // The background colour waits while no background shows.
    auto before = label.characterTilemap();
    label.set_backgroundColor(0x123456);
    EXPECT_EQ(label.get_backgroundColor(), 0x123456);
    // The same pointer as before means no new layout: the tilemap object is replaced whenever the
    // label is laid out again.
    EXPECT_EQ(label.characterTilemap(), before);
    label.set_background(true);
    EXPECT_NE(label.characterTilemap(), before);
    before = label.characterTilemap();
    label.set_backgroundColor(0x654321);
    // With the background showing, a new colour takes effect at once.
    EXPECT_NE(label.characterTilemap(), before);

    // Equal values change nothing.
    before = label.characterTilemap();
    label.set_color(0);
    label.set_text("HELLO WORLD");
    EXPECT_EQ(label.characterTilemap(), before);
}

TEST_F(LabelTest, OutlineAndShadowExcludeEachOtherAndGrowTheLabel) {
    Label label;
    label.setWidth(100);
    label.set_text("AB");
    const int w = label.layoutWidth(), h = label.layoutHeight();
    const std::vector<double> plain = tileXs(*label.characterTilemap());

    label.set_outline(true);
    // The outline takes one pixel on each side, hence 2 more in both directions. The characters
    // move by 1 right and down to stay in its middle.
    EXPECT_EQ(label.layoutWidth(), w + 2);
    EXPECT_EQ(label.layoutHeight(), h + 2);
    ASSERT_NE(label.outlineTilemap(), nullptr);
    // Nine outline tiles for each of the two glyphs.
    EXPECT_EQ(label.outlineTilemap()->numTiles(), 9 * 2);
    EXPECT_EQ(label.characterTilemap()->tiles()[0]->x, plain[0] + 1);
    EXPECT_EQ(label.characterTilemap()->tiles()[0]->y, 1);
    EXPECT_EQ(label.numChildren(), 2);  // outline under the characters

    label.set_shadow(true);
    // The setters keep the two styles apart: switching the shadow on switches the outline off,
    // removes its tilemap and takes back its 2 pixels.
    EXPECT_FALSE(label.get_outline());
    EXPECT_EQ(label.layoutWidth(), w);
    // The shadow adds one row below the text, while the width stays that of the field.
    EXPECT_EQ(label.layoutHeight(), h + 1);
    ASSERT_NE(label.shadowTilemap(), nullptr);
    EXPECT_EQ(label.shadowTilemap()->tiles()[0]->x, plain[0] + 1);
    EXPECT_EQ(label.outlineTilemap(), nullptr);
    EXPECT_EQ(label.characterTilemap()->filters().size(), 1u);  // tinted (useColor is on)
    label.set_useColor(false);
    // Without useColor no tint filter is left, so the glyphs keep the colours of the font's own
    // image.
    EXPECT_TRUE(label.characterTilemap()->filters().empty());
}

TEST_F(LabelTest, AlignmentOffsetsAndOpacity) {
    Label label;
    label.setWidth(60);
    label.set_text("AB");
    auto font = label.get_font();
    const int w = font->getTextWidth("AB");
    label.set_alignment(TextAlign::CENTER);
    // Whole-number division, so an odd remainder loses its half pixel: a text 11 wide would start
    // at 24, not 24.5.
    EXPECT_EQ(label.characterTilemap()->tiles()[0]->x, (60 - w) / 2);
    label.set_alignment(TextAlign::RIGHT);
    EXPECT_EQ(label.characterTilemap()->tiles()[0]->x, 60 - w);
    label.setAlpha(0.25);
    EXPECT_EQ(label.getAlpha(), 0.25);
    EXPECT_EQ(label.alpha(), 1);  // the display alpha is not the text's opacity
    EXPECT_EQ(label.characterTilemap()->tiles()[0]->alpha, 0.25);
}

TEST_F(LabelTest, PositionFollowsTheParentAnchorAndTheScale) {
    Engine::SCALE = 2;
    Label label;
    label.set_labelX(5);
    // The label's own position is multiplied by the engine scale: 5 * 2 = 10.
    EXPECT_EQ(label.x(), 10);
    label.cacheParentAnchor.setTo(4, 6);
    label.labelY = 1;
    // labelY and the anchor are plain fields, so writing them moves nothing until this call. It
    // subtracts the anchor after scaling: 5 * 2 - 4 = 6 and 1 * 2 - 6 = -4.
    label.updatePosition();
    EXPECT_EQ(label.x(), 6);
    EXPECT_EQ(label.y(), -4);
    // Drops the children and the font, so every later setter has to cope with a label that has no
    // font.
    label.destroy();
    EXPECT_EQ(label.numChildren(), 0);
    EXPECT_EQ(label.get_font(), nullptr);
    label.set_text("after");  // no font: nothing is laid out, nothing breaks
    EXPECT_EQ(label.numChildren(), 0);
}

TEST_F(LabelTest, ExtremeScalesSpacingsAndWidthsStayBounded) {
    Label label;
    label.setWidth(100);
    label.set_text("A B");

    // Must exist before the setter runs, as it is the setter's message that is looked for below.
    test::TraceCapture trace;
    // Every comparison with NaN is false, so limits alone would let it through, and it needs a
    // check of its own.
    label.set_fontScale(std::nan(""));
    EXPECT_EQ(label.get_fontScale(), 1);
    EXPECT_TRUE(trace.contains("font scale that is not a number"));
    label.set_fontScale(std::numeric_limits<double>::infinity());  // no scale: refused, not the largest
    EXPECT_EQ(label.get_fontScale(), 1);
    label.set_fontScale(-1e300);
    // The sign is dropped first and the size limited afterwards, so a huge negative scale ends at
    // the upper limit.
    EXPECT_EQ(label.get_fontScale(), Label::MAX_FONT_SCALE);
    label.set_fontScale(2);

    label.set_lineSpacing(std::numeric_limits<int>::min());  // its absolute value fits no Int
    EXPECT_EQ(label.get_lineSpacing(), Label::MAX_SIZE);
    label.set_lineSpacing(-3);
    EXPECT_EQ(label.get_lineSpacing(), 3);

    label.setWidth(std::numeric_limits<int>::max());
    EXPECT_EQ(label.getFieldWidth(), Label::MAX_SIZE);
    label.set_padding(std::numeric_limits<int>::max());
    EXPECT_EQ(label.get_padding(), Label::MAX_SIZE);
    label.set_letterSpacing(std::numeric_limits<int>::min());
    // Unlike line spacing, letter spacing keeps its sign, so it is limited on both sides.
    EXPECT_EQ(label.get_letterSpacing(), -Label::MAX_SIZE);
    // Field width, padding and spacing are all at their limits here with a font scale of 2, yet
    // the resulting size must still not pass the limit.
    EXPECT_LE(label.layoutWidth(), Label::MAX_SIZE);
    EXPECT_LE(label.layoutHeight(), Label::MAX_SIZE);

    // Many lines far apart: the picture stays within bounds.
    label.set_padding(0);
    label.set_letterSpacing(0);
    label.set_multiLine(true);
    label.set_fixedWidth(false);
    label.set_lineSpacing(Label::MAX_SIZE);
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "A\\n";
    label.set_text(lines);
    // 1000 breaks make 1001 rows, as the empty text after the last break counts as a row too.
    EXPECT_EQ(label.rows().size(), 1001u);
    // With rows MAX_SIZE apart the true height would be about a thousand times the limit, so it is
    // cut to the limit.
    EXPECT_EQ(label.layoutHeight(), Label::MAX_SIZE);
    EXPECT_GE(label.layoutWidth(), 1);
}

TEST_F(LabelTest, UpperCaseReachesEveryCasedLetter) {
    // text -> stored text with autoUpperCase on. Letters of every script are
    // upper-cased, also where the upper case takes more or fewer bytes; the
    // sharp s (whose upper case is two letters), symbols, digits and bytes
    // that are not UTF-8 are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Hello World 42", "HELLO WORLD 42"},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA0 l'\xC5\x93uvre \xC3\xBF \xC5\xBE \xC3\x9F \xE2\x82\xAC \xC3\xB7",
         "\xC3\x89T\xC3\x89 \xC3\x80 L'\xC5\x92UVRE \xC5\xB8 \xC5\xBD \xC3\x9F \xE2\x82\xAC \xC3\xB7"},
        {"\xCF\x89\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1 \xCF\x82", "\xCE\xA9\xCE\x9C\xCE\x95\xCE\x93\xCE\x91 \xCE\xA3"},  // Greek
        {"\xD0\xBC\xD0\xB8\xD1\x80 \xD1\x91\xD0\xB6", "\xD0\x9C\xD0\x98\xD0\xA0 \xD0\x81\xD0\x96"},  // Russian
        {"\xC6\xA1 \xE1\xBA\xA1 \xC4\x91\xE1\xBB\x9D", "\xC6\xA0 \xE1\xBA\xA0 \xC4\x90\xE1\xBB\x9C"},        // Vietnamese
        {"\xC4\xB1 \xC5\xBF \xC9\x90", "I S \xE2\xB1\xAF"},  // dotless i, long s; turned a takes three bytes
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},               // four-byte letters too
        {"a\xFF\xC3" "b\xE1\xBA", "A\xFF\xC3" "B\xE1\xBA"},           // broken sequences stay as they are
    };
    // With a null argument setlocale only reports the current locale. The result is copied into a
    // string because a later call may overwrite the buffer it points to.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    for (auto [text, upper] : cases) {
        Label label;
        // Set before the text, so the conversion under test is the one done by set_text.
        label.set_autoUpperCase(true);
        label.set_text(text);
        EXPECT_EQ(label.get_text(), upper) << text;
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale) << "the process's locale is left alone";
}

}  // namespace
}  // namespace velmora::testing
