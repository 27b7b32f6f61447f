// What the drawing context's commands look like once the renderer has drawn
// them on the offscreen backend: thickness and corners at an asset scale,
// faded and turned images, text, and the camera shift.
#include "graphics/G.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "models/resource/Font.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "support/PixelTest.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using testing::PixelTest;

// All but the last test draw through a G onto one sprite of a 64 x 64 stage, render a frame and
// compare single pixels with colours worked out by hand. The fixture puts the static scale and
// camera back to neutral around each test, so a test that needs others sets them before it calls
// make() and draws. The last test leaves the stage out and compares two bitmaps filled by the
// font. Expected pixels carry an alpha byte (0xFFRRGGBB), while stage, fill and text colours are
// plain 0xRRGGBB.
constexpr std::uint32_t WHITE = 0xFFFFFFFF, BLACK = 0xFF000000, NAVY = 0xFF000040;

// The rows of "A" in the built-in font (its fifth column and sixth row empty).
const char* const LETTER_A[] = {"01100", "10010", "10010", "11110", "10010", "00000"};

class GPixelTest : public PixelTest {
protected:
    explicit GPixelTest(std::uint32_t stageColor = 0xFFFFFF) : PixelTest(64, 64, stageColor) {}
    void SetUp() override {
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
        // Smoothed glyph edges would mix with the stage colour and miss the exact values compared
        // below.
        Config::antialias = false;
        layer = std::make_shared<platform::display::Sprite>();
        stage().addChild(layer);
    }
    void TearDown() override {
        PixelTest::TearDown();
        G::resetStatics();
        BitmapFont::resetStatics();
        // Scale and camera are static, so a value left here would carry over into the next test in
        // the same process.
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
    }
    std::unique_ptr<G> make() {
        auto g = std::make_unique<G>();
        // The G only borrows these graphics. The sprite is held by the fixture, so it outlives a G
        // made inside a test body.
        g->graphics = &layer->graphics();
        return g;
    }
    std::shared_ptr<platform::display::Sprite> layer;
};

class DarkGPixelTest : public GPixelTest {
protected:
    // The text is drawn in white, which could not be told from the default white stage.
    DarkGPixelTest() : GPixelTest(0x000040) {}
};

TEST_F(GPixelTest, StrokeOfTwoAtScaleTwoIsFourPixelsThick) {
    Engine::SCALE = 2;
    auto g = make();
    g->strokeSize = 2;
    g->drawLine(5, 10, 25, 10);  // drawing pixels: y = 20, x from 10 to 50
    auto img = render();
    // The stroke is centred on the line: 2 x 2 = 4 pixels about y = 20 fill rows 18 to 21, and
    // rows 17 and 22 stay white.
    for (int y = 18; y < 22; ++y) EXPECT_TRUE(pixelNear(*img, 30, y, BLACK)) << y;
    EXPECT_TRUE(pixelNear(*img, 30, 17, WHITE));
    EXPECT_TRUE(pixelNear(*img, 30, 22, WHITE));
}

TEST_F(GPixelTest, RoundRectangleAtScaleTwoIsTwiceTheSizeWithUnscaledCorners) {
    Engine::SCALE = 2;
    auto g = make();
    g->translate(5, 5);
    g->fillColor = 0x0000FF;
    g->fillRoundRect(0, 0, 10, 10, 4);  // 20 x 20 at (10, 10), corner ellipse 4 x 4
    auto img = render();
    const std::uint32_t BLUE = 0xFF0000FF;
    EXPECT_TRUE(pixelNear(*img, 20, 20, BLUE));
    EXPECT_TRUE(pixelNear(*img, 10, 20, BLUE));
    EXPECT_TRUE(pixelNear(*img, 29, 20, BLUE));
    EXPECT_TRUE(pixelNear(*img, 20, 29, BLUE));
    EXPECT_TRUE(pixelNear(*img, 9, 20, WHITE));
    EXPECT_TRUE(pixelNear(*img, 30, 20, WHITE));
    EXPECT_TRUE(pixelNear(*img, 20, 30, WHITE));
    // Rounded corners, of radius 2 rather than 4.
    EXPECT_TRUE(pixelNear(*img, 10, 10, WHITE));
    EXPECT_TRUE(pixelNear(*img, 29, 29, WHITE));
    // Measured from the rectangle's corner, this pixel's centre is (0.5, 1.5). With radius 2 it
    // lies about 1.58 from the arc's centre (2, 2), so inside; with radius 4 it would lie about
    // 4.3 from (4, 4), so outside.
    EXPECT_TRUE(pixelNear(*img, 10, 11, BLUE)) << "a corner of 8 x 8 would leave this empty";
    EXPECT_TRUE(pixelNear(*img, 11, 10, BLUE));
}

TEST_F(GPixelTest, ImagesFadedByAlphaAndTurnedByNinetyDegrees) {
    auto g = make();
    g->alpha = 0.5;
    g->drawImage(std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000), 5, 5);
    // Left half red, right half blue, turned a quarter about its top-left corner at (40, 20).
    auto img2 = std::make_shared<BitmapData>(8, 4, true, 0xFFFF0000);
    img2->fillRect({4, 0, 4, 4}, 0xFF0000FF);
    // Alpha stays set on the G from one draw to the next, so it must go back to 1 or the second
    // image would be faded too.
    g->alpha = 1;
    g->drawImage(img2, 40, 20, std::numbers::pi / 2);
    auto img = render();
    // Half red over white keeps red at 255 and brings green and blue to about 128 (0x80); the
    // tolerance of 3 takes up rounding.
    EXPECT_TRUE(pixelNear(*img, 6, 6, 0xFFFF8080, 3));
    EXPECT_TRUE(pixelNear(*img, 9, 6, WHITE));
    // (x, y) -> (40 - y, 20 + x): the image covers x 36..40, y 20..28.
    EXPECT_TRUE(pixelNear(*img, 38, 22, 0xFFFF0000));
    // Going back through the mapping, (38, 26) comes from source x = 26 - 20 = 6, in the blue
    // half, while (38, 22) comes from x = 2, in the red half.
    EXPECT_TRUE(pixelNear(*img, 38, 26, 0xFF0000FF));
    EXPECT_TRUE(pixelNear(*img, 36, 21, 0xFFFF0000));
    EXPECT_TRUE(pixelNear(*img, 39, 27, 0xFF0000FF));
    EXPECT_TRUE(pixelNear(*img, 41, 22, WHITE));
    EXPECT_TRUE(pixelNear(*img, 35, 22, WHITE));
    EXPECT_TRUE(pixelNear(*img, 38, 19, WHITE));
    EXPECT_TRUE(pixelNear(*img, 38, 28, WHITE));
}

TEST_F(GPixelTest, AOnePointPolygonLeavesTheNextRectangleShiftedOnlyByItsOwnCall) {
    Engine::cameraX = Engine::cameraY = 10;
    auto g = make();
    g->translateToActor(nullptr);  // shifted by the camera as an ordinary actor is
    g->fillColor = 0x00FF00;
    // One point encloses no area, so nothing is painted, but a shift left behind by the begin or
    // end call would move the rectangle that follows.
    g->beginFillPolygon();
    g->addPointToPolygon(1, 1);
    g->endDrawingPolygon();
    g->fillRect(20, 20, 5, 5);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 12, 12, 0xFF00FF00));
    // The rectangle belongs at 20 - 10 = 10 and covers 10 to 14. Were the camera shift applied
    // twice, it would start at 0 and paint this pixel.
    EXPECT_TRUE(pixelNear(*img, 2, 2, WHITE));
    EXPECT_TRUE(pixelNear(*img, 16, 16, WHITE));
}

TEST_F(DarkGPixelTest, TextPutsTheGlyphPixelsWhereAsked) {
    auto g = make();
    // This must come before the fetch, which looks the font up by the name it was stored under.
    DefaultFontGenerator::generateAndStoreDefaultFont();
    g->defaultFont->font = BitmapFont::fetch("default");
    g->translate(10, 0);
    g->drawString("A", 3, 20);  // top-left at (13, 20)
    auto img = render();
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            const bool on = LETTER_A[row][col] == '1';
            EXPECT_TRUE(pixelNear(*img, 13 + col, 20 + row, on ? WHITE : NAVY)) << col << ", " << row;
        }
    // Row 21 is the glyph's second row, lit in its first column, so text placed one pixel too far
    // left would show here.
    EXPECT_TRUE(pixelNear(*img, 12, 21, NAVY));
}

TEST_F(DarkGPixelTest, RenderToImgGivesTheSamePixelsWithAndWithoutTheRenderer) {
    DefaultFontGenerator::generateAndStoreDefaultFont();
    auto font = BitmapFont::fetch("default");
    ASSERT_TRUE(font);
    auto draw = [&] {
        auto out = std::make_shared<BitmapData>(16, 12, true, 0);
        font->renderToImg(*out, "A", 0x00FF00, 1, 2, 3, 0, 1, true);
        return out;
    };
    // Without a backend to begin with, both runs would take the same path and the comparison would
    // prove nothing.
    ASSERT_TRUE(platform::display::BitmapData::drawBackend());
    auto withRenderer = draw();
    platform::display::BitmapDrawBackend* backend = platform::display::BitmapData::drawBackend();
    platform::display::BitmapData::setDrawBackend(nullptr);
    auto without = draw();
    // The backend is static, so it goes back before the assertions, which leave the test at the
    // first failure.
    platform::display::BitmapData::setDrawBackend(backend);
    keep(withRenderer);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(withRenderer->getPixel32(x, y), without->getPixel32(x, y)) << x << ", " << y;
            const int col = x - 2, row = y - 3;
            // The range checks come first because they guard the table lookup. Pixel (3, 3) gives
            // column 1 of row 0, a '1', so it must be green.
            const bool on = col >= 0 && col < 5 && row >= 0 && row < 6 && LETTER_A[row][col] == '1';
            EXPECT_EQ(withRenderer->getPixel32(x, y), on ? 0xFF00FF00u : 0u) << x << ", " << y;
        }
}

}  // namespace
}  // namespace velmora
