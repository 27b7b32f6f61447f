/*
 * Builds small display trees on a stage, renders them and compares chosen pixels of the resulting
 * image with colours worked out by hand. The fixture supplies stage(), render(), renderer() and
 * pixelNear(); a test adds its objects, renders, then probes the image. Some tests also read
 * lastFrameStats(), which describes the latest render and so is read before the next one. Expected
 * colours include the background: white under RendererTest, black under DarkRendererTest, grey in
 * the blend test. Many probes sit just inside or outside an edge, so moving an object means
 * recomputing them.
 */
#include "platform/gl/Renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/RenderEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "support/PixelTest.h"
#include "support/TempDir.h"

using namespace platform::display;
using velmora::testing::PixelTest;

namespace {

// The position goes into the drawn path, so the shape's own x and y stay free for the test to set.
// The alpha belongs to the fill and multiplies with any alpha set on the object later.
std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// Takes alpha in the top byte, unlike rect(): an opaque colour must be written with 0xFF in front.
std::shared_ptr<BitmapData> solid(int w, int h, std::uint32_t argb) { return std::make_shared<BitmapData>(w, h, true, argb); }

class RendererTest : public PixelTest {};

// A black background lets a test look for one stray colour channel, and makes SCREEN give the same
// result as normal drawing. On white, every background pixel would already hold full green.
class DarkRendererTest : public PixelTest {
protected:
    DarkRendererTest() : PixelTest(64, 64, 0x000000) {}
};

}  // namespace

TEST_F(RendererTest, FilledRectangleHasItsColourInsideAndNothingOutside) {
    stage().addChild(rect(10, 10, 20, 20, 0x3366CC));
    auto img = render();
    // The rectangle covers pixels 10 to 29 on both axes, since its far edge at 10 + 20 = 30 is
    // exclusive. The probes at 29 and 30 therefore stand on either side of that edge, and a
    // tolerance of 0 leaves no room for a softened border.
    EXPECT_TRUE(pixelNear(*img, 10, 10, 0xFF3366CC, 0));
    EXPECT_TRUE(pixelNear(*img, 20, 20, 0xFF3366CC, 0));
    EXPECT_TRUE(pixelNear(*img, 29, 29, 0xFF3366CC, 0));
    EXPECT_TRUE(pixelNear(*img, 30, 30, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(*img, 9, 20, 0xFFFFFFFF, 0));
}

TEST_F(RendererTest, RoundedRectangleAndCircleLeaveTheirCornersEmpty) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x00AA00);
    s->graphics().drawRoundRect(2, 2, 40, 20, 16);
    s->graphics().beginFill(0x0000AA);
    // Probes are judged at pixel centres. Pixel (21, 44) is centred 10.5 to the left of the
    // circle's middle, inside the radius of 12; pixel (22, 34) is 9.5 away on both axes, about
    // 13.4 in all, and so outside.
    s->graphics().drawCircle(32, 44, 12);
    stage().addChild(s);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 3, 3, 0xFFFFFFFF, 0));     // cut corner
    EXPECT_TRUE(pixelNear(*img, 22, 3, 0xFF00AA00, 0));    // straight top edge
    EXPECT_TRUE(pixelNear(*img, 3, 12, 0xFF00AA00, 0));    // straight left edge
    EXPECT_TRUE(pixelNear(*img, 40, 20, 0xFFFFFFFF, 0));   // the opposite corner
    EXPECT_TRUE(pixelNear(*img, 32, 44, 0xFF0000AA, 0));
    EXPECT_TRUE(pixelNear(*img, 21, 44, 0xFF0000AA, 0));   // near the left of the rim
    EXPECT_TRUE(pixelNear(*img, 22, 34, 0xFFFFFFFF, 0));   // the bounding square's corner
}

TEST_F(RendererTest, LineOfTwoPixelsAtScaleTwoIsFourPixelsThick) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(2, 0x000000);
    s->graphics().moveTo(2, 10);
    s->graphics().lineTo(28, 10);
    s->setScaleX(2);
    s->setScaleY(2);
    stage().addChild(s);
    auto img = render();
    // The stroke is centred on y = 10 and reaches from 9 to 11, which scale 2 turns into rows 18
    // to 21. Column 30 is x = 15 in the shape's own space, far from both line ends, so caps can't
    // change the count.
    int dark = 0;
    for (int y = 0; y < 64; ++y)
        if ((img->getPixel(30, y) & 0xFF) < 128) ++dark;
    EXPECT_EQ(dark, 4);
    EXPECT_TRUE(pixelNear(*img, 30, 18, 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(*img, 30, 21, 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(*img, 30, 17, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(*img, 30, 22, 0xFFFFFFFF, 0));
}

TEST_F(RendererTest, RotatedBitmapFillPlacesEveryQuarter) {
    auto checker = std::make_shared<BitmapData>(2, 2, true, 0);
    checker->setPixel32(0, 0, 0xFFFF0000);
    checker->setPixel32(1, 0, 0xFF00FF00);
    checker->setPixel32(0, 1, 0xFF0000FF);
    checker->setPixel32(1, 1, 0xFF000000);
    // The order of the three calls matters: translating last keeps the 40 in stage pixels, neither
    // scaled nor turned. The middle of texel (1, 0) is u = 1.5, v = 0.5, scales to (15, 5), turns
    // to (-5, 15) and ends at (35, 15), where green is expected.
    Matrix m;
    m.scale(10, 10);
    m.rotate(std::numbers::pi / 2);
    m.translate(40, 0);
    auto s = std::make_shared<Shape>();
    s->graphics().beginBitmapFill(checker, &m, false, false);
    s->graphics().drawRect(20, 0, 20, 20);
    stage().addChild(s);
    auto img = render();
    // Image pixel (u, v) lands at (40 - 10 v, 10 u) after the quarter turn.
    EXPECT_TRUE(pixelNear(*img, 35, 5, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 35, 15, 0xFF00FF00, 0));
    EXPECT_TRUE(pixelNear(*img, 25, 5, 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(*img, 25, 15, 0xFF000000, 0));
    // This pixel is right of the drawn rectangle, which ends at x = 40, so it must stay
    // background.
    EXPECT_TRUE(pixelNear(*img, 45, 5, 0xFFFFFFFF, 0));

    // With repeat the pattern tiles beyond the image.
    auto t = std::make_shared<Shape>();
    // Here a texel is 10 pixels wide and the image repeats every 20. Pixel (25, 45) falls in texel
    // column 2 and row 4, which wrap to (0, 0), red; pixel (35, 55) falls in column 3 and row 5,
    // which wrap to (1, 1), black.
    Matrix scale(10, 0, 0, 10, 0, 0);
    t->graphics().beginBitmapFill(checker, &scale, true, false);
    t->graphics().drawRect(0, 40, 40, 20);
    stage().addChild(t);
    img = render();
    EXPECT_TRUE(pixelNear(*img, 5, 45, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 25, 45, 0xFFFF0000, 0));  // second repetition
    EXPECT_TRUE(pixelNear(*img, 35, 55, 0xFF000000, 0));
}

TEST_F(RendererTest, ConcavePolygonLeavesItsNotchEmpty) {
    auto s = std::make_shared<Shape>();
    auto& g = s->graphics();
    g.beginFill(0xFF0000);
    g.moveTo(4, 4);
    g.lineTo(60, 4);
    g.lineTo(60, 20);
    g.lineTo(20, 20);
    g.lineTo(20, 60);
    g.lineTo(4, 60);
    // The path stops at (4, 60) without a line back to the start, so the left edge exists only
    // because ending the fill closes the outline.
    g.endFill();
    stage().addChild(s);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 50, 10, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 10, 50, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 40, 40, 0xFFFFFFFF, 0));  // the notch
    // One pixel beyond the inner corner at (20, 20). It lies within the convex hull of the six
    // points, so a fill that ignored the concave corner would paint it.
    EXPECT_TRUE(pixelNear(*img, 21, 21, 0xFFFFFFFF, 0));
}

TEST_F(RendererTest, VerticalGradientTopMiddleAndBottomRows) {
    auto s = std::make_shared<Shape>();
    Matrix m;
    // The quarter turn makes the gradient run down the 64 pixel height of the box instead of
    // across its 40 pixel width.
    m.createGradientBox(40, 64, std::numbers::pi / 2, 0, 0);
    s->graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, &m);
    s->graphics().drawRect(0, 0, 40, 64);
    stage().addChild(s);
    auto img = render();
    // Rows are sampled at their centres, so the end colours aren't reached exactly: row 0 is 0.5 /
    // 64 along the ramp, about 2 steps of 255 from pure red. Row 32 is at 32.5 / 64, just past the
    // middle. The tolerance of 6 covers both.
    EXPECT_TRUE(pixelNear(*img, 20, 0, 0xFFFF0000, 6));
    EXPECT_TRUE(pixelNear(*img, 20, 32, 0xFF800080, 6));
    EXPECT_TRUE(pixelNear(*img, 20, 63, 0xFF0000FF, 6));
    // Every row is one colour, and red falls from top to bottom.
    EXPECT_EQ(img->getPixel32(0, 16), img->getPixel32(39, 16));
    EXPECT_GT((img->getPixel(20, 16) >> 16) & 0xFF, (img->getPixel(20, 48) >> 16) & 0xFF);
}

TEST_F(DarkRendererTest, SmoothedTileAtFractionalPositionShowsNoNeighbourColour) {
    auto sheet = std::make_shared<BitmapData>(16, 8, true, 0xFFFF0000);
    sheet->fillRect(Rectangle(8, 0, 8, 8), 0xFF00FF00);  // the neighbour tile is green
    auto set = std::make_shared<Tileset>(sheet);
    set->addRect(Rectangle(0, 0, 8, 8));
    set->addRect(Rectangle(8, 0, 8, 8));
    auto map = std::make_shared<Tilemap>(64, 64, set, true);
    // At scale 3.3 the 8 pixel tile spans x from 10.5 to 36.9. Column 36 is sampled at (36.5 -
    // 10.5) / 3.3 = 7.88 texels, past the centre of the last red texel at 7.5, so plain linear
    // filtering would mix in the green neighbour there.
    auto tile = std::make_shared<Tile>(0, 10.5, 10.25, 3.3, 3.3);
    map->addTile(tile);
    stage().addChild(map);
    auto img = render();
    // Neither the red tile nor the black background has any green, so a single non-zero green
    // value anywhere means the neighbour tile was sampled.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ((img->getPixel(x, y) >> 8) & 0xFF, 0u) << x << "," << y;
    EXPECT_TRUE(pixelNear(*img, 20, 20, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 36, 20, 0xFFFF0000, 0));  // the last column the tile covers
    // The map clips tiles to its own size.
    map->setWidth(20);
    img = render();
    // Column 25 was inside the tile while the map was 64 wide; with a width of 20 it lies beyond
    // the map's edge and shows the background.
    EXPECT_TRUE(pixelNear(*img, 25, 20, 0xFF000000, 0));
}

TEST_F(RendererTest, TilesTakeTheirRectanglePositionScaleAndAlpha) {
    auto sheet = std::make_shared<BitmapData>(16, 8, true, 0xFFFF0000);
    sheet->fillRect(Rectangle(8, 0, 8, 8), 0xFF0000FF);
    auto set = std::make_shared<Tileset>(sheet);
    set->addRect(Rectangle(0, 0, 8, 8));
    set->addRect(Rectangle(8, 0, 8, 8));
    auto map = std::make_shared<Tilemap>(64, 32, set, false);
    map->addTile(std::make_shared<Tile>(1, 4, 4, 2, 2));  // blue, 16 x 16
    auto faint = std::make_shared<Tile>(0, 30, 4);
    faint->alpha = 0.5;
    map->addTile(faint);
    map->addTile(std::make_shared<Tile>(0, 50, 0, 1, 1, 90));  // a quarter turn about its top-left: x 42..50
    // Moves all the tiles together: the blue one now covers rows 14 to 29 instead of 4 to 19, and
    // the probes below include this offset.
    map->setY(10);
    stage().addChild(map);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 4, 14, 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(*img, 19, 29, 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(*img, 20, 30, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(*img, 33, 17, 0xFFFF7F7F, 1));  // half red over white
    EXPECT_TRUE(pixelNear(*img, 45, 13, 0xFFFF0000, 0));
    // Without its rotation the last tile would cover x from 50 to 58 and paint this pixel; turned
    // by 90 degrees it lies to the left of x = 50.
    EXPECT_TRUE(pixelNear(*img, 52, 13, 0xFFFFFFFF, 0));
    // Without tile alpha the map ignores the tiles' own; the map's alpha still applies.
    map->setTileAlphaEnabled(false);
    map->setAlpha(0.5);
    img = render();
    // The same colour as before, but for another reason: first tile alpha 0.5 under map alpha 1,
    // now the tile's alpha ignored under map alpha 0.5. If both applied, a quarter of red would
    // leave 0xFFFFBFBF.
    EXPECT_TRUE(pixelNear(*img, 33, 17, 0xFFFF7F7F, 1));
    EXPECT_TRUE(pixelNear(*img, 10, 20, 0xFF7F7FFF, 1));
}

TEST_F(RendererTest, AlphaBlendsAndMultipliesDownTheTree) {
    // The alpha comes from the image itself here, 0x80 of 255, while the next object gets its
    // transparency from a container and a fill.
    auto bmp = std::make_shared<Bitmap>(solid(10, 10, 0x80FF0000));
    stage().addChild(bmp);
    auto box = std::make_shared<Sprite>();
    box->setAlpha(0.5);
    auto inner = rect(0, 0, 10, 10, 0xFF0000, 0.5);
    box->addChild(inner);
    box->setX(20);
    stage().addChild(box);
    auto hidden = rect(40, 0, 10, 10, 0x000000);
    hidden->setVisible(false);
    stage().addChild(hidden);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 5, 5, 0xFFFF7F7F, 1));    // half red over white
    // A quarter of red over white keeps three quarters of the white in green and blue: 255 x 0.75
    // = 191, which is 0xBF.
    EXPECT_TRUE(pixelNear(*img, 25, 5, 0xFFFFBFBF, 1));   // a quarter: 0.5 x 0.5
    EXPECT_TRUE(pixelNear(*img, 45, 5, 0xFFFFFFFF, 0));   // invisible
}

TEST_F(RendererTest, BitmapSmoothingOnAndOff) {
    auto pair = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    // The left pixel is black and the right one white. Scaled by 16 they meet at x = 16, and that
    // is where sharp and smoothed drawing differ.
    pair->setPixel32(1, 0, 0xFFFFFFFF);
    auto sharp = std::make_shared<Bitmap>(pair, PixelSnapping::NEVER, false);
    sharp->setScaleX(16);
    sharp->setScaleY(8);
    auto soft = std::make_shared<Bitmap>(pair, PixelSnapping::NEVER, true);
    soft->setScaleX(16);
    soft->setScaleY(8);
    soft->setY(20);
    stage().addChild(sharp);
    stage().addChild(soft);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 14, 4, 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(*img, 17, 4, 0xFFFFFFFF, 0));
    // Pixel 16 is sampled at 16.5 / 16 = 1.03 texels, about halfway between the texel centres at
    // 0.5 and 1.5, so linear filtering gives a grey near 135. The wide bounds accept differences
    // in filter precision but reject pure black or white.
    int mid = static_cast<int>(img->getPixel(16, 24) & 0xFF);
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 200);
    // Clamped at the ends: no wrap-around from the other side.
    EXPECT_TRUE(pixelNear(*img, 0, 24, 0xFF000000, 0));
    // The outer pixels are sampled beyond the last texel centres. With wrap-around, nearly half of
    // the opposite colour would be mixed in at both ends.
    EXPECT_TRUE(pixelNear(*img, 31, 24, 0xFFFFFFFF, 0));

    // A bitmap fill smooths as its own flag says.
    Matrix wide(16, 0, 0, 8, 0, 40);
    for (bool smooth : {false, true}) {
        auto fill = std::make_shared<Shape>();
        fill->graphics().beginBitmapFill(pair, &wide, false, smooth);
        fill->graphics().drawRect(0, 40, 32, 8);
        stage().addChild(fill);
        img = render();
        const int edge = static_cast<int>(img->getPixel(16, 44) & 0xFF);
        if (smooth) {
            EXPECT_GT(edge, 60);
            EXPECT_LT(edge, 200);
        } else {
            // Unsmoothed, the colour changes exactly between columns 15 and 16: 16.5 / 16 already
            // falls in the second texel, 15.5 / 16 still in the first.
            EXPECT_EQ(edge, 0xFF);
            EXPECT_TRUE(pixelNear(*img, 15, 44, 0xFF000000, 0));
        }
        // Takes the shape off again so that the next pass shows its own fill alone.
        stage().removeChild(fill.get());
    }
}

TEST_F(RendererTest, ScrollRectAndMaskClip) {
    auto big = std::make_shared<Sprite>();
    big->graphics().beginFill(0xFF0000);
    big->graphics().drawRect(0, 0, 100, 100);
    // The scroll rectangle's corner (10, 10) is shown at the sprite's origin, so the 20 x 20
    // window covers stage pixels 5 to 24 on both axes. Without clipping the red would run on far
    // past the probe at (26, 10).
    big->setScrollRect(Rectangle(10, 10, 20, 20));
    big->setX(5);
    big->setY(5);
    stage().addChild(big);

    auto masked = rect(0, 40, 64, 24, 0x0000FF);
    auto circle = std::make_shared<Shape>();
    // The mask's fill is black, yet the masked area is expected in its own blue: the circle
    // contributes its outline, not its colour.
    circle->graphics().beginFill(0);
    circle->graphics().drawCircle(32, 52, 8);
    masked->setMask(circle);
    stage().addChild(circle);  // a mask on the tree is not drawn itself
    stage().addChild(masked);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 6, 6, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 24, 24, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 26, 10, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(*img, 4, 10, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(*img, 32, 52, 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(*img, 32, 42, 0xFFFFFFFF, 0));  // inside the rectangle, outside the circle
    EXPECT_TRUE(pixelNear(*img, 5, 52, 0xFFFFFFFF, 0));
}

TEST_F(RendererTest, RotatedScrollRectClipsToTheTurnedRectangle) {
    // A quarter turn: the 20 x 10 window onto the content stands 10 wide and 20 high.
    auto view = std::make_shared<Sprite>();
    view->graphics().beginFill(0xFF0000);
    view->graphics().drawRect(0, 0, 100, 100);
    view->setScrollRect(Rectangle(30, 30, 20, 10));
    // The turn is about the sprite's origin at (40, 10). A window point (x, y) lands at (40 - y,
    // 10 + x), so the 20 x 10 window covers x from 30 to 40 and y from 10 to 30, to the left of
    // the origin. The probes at (31, 11) and (38, 28) check two opposite corners.
    view->setRotation(90);
    view->setX(40);
    view->setY(10);
    stage().addChild(view);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 35, 20, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 31, 11, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 38, 28, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 35, 32, 0xFFFFFFFF, 0));  // below the window
    EXPECT_TRUE(pixelNear(*img, 28, 20, 0xFFFFFFFF, 0));  // left of it
    EXPECT_TRUE(pixelNear(*img, 42, 20, 0xFFFFFFFF, 0));  // right of it
}

TEST(RendererBlendTest, BlendModesOverAGreyBackground) {
    // Colours in 0..1: destination d = 0x80 grey, source s = (0x20, 0x60, 0xC0) opaque.
    struct Case { BlendMode mode; double (*f)(double s, double d); };
    const Case cases[] = {
        {BlendMode::NORMAL, [](double s, double) { return s; }},
        {BlendMode::ADD, [](double s, double d) { return std::min(1.0, s + d); }},
        {BlendMode::MULTIPLY, [](double s, double d) { return s * d; }},
        {BlendMode::SCREEN, [](double s, double d) { return s + d - s * d; }},
        {BlendMode::SUBTRACT, [](double s, double d) { return std::max(0.0, d - s); }},
        {BlendMode::LIGHTEN, [](double s, double d) { return std::max(s, d); }},
        {BlendMode::DARKEN, [](double s, double d) { return std::min(s, d); }},
        {BlendMode::DIFFERENCE, [](double s, double d) { return std::abs(s - d); }},
        {BlendMode::INVERT, [](double, double d) { return 1 - d; }},
        {BlendMode::HARDLIGHT, [](double s, double d) { return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); }},
        {BlendMode::OVERLAY, [](double s, double d) { return d <= 0.5 ? 2 * d * s : 1 - 2 * (1 - d) * (1 - s); }},
    };
    // A fixture created by hand, so that one test can have a fresh stage for every blend mode.
    // gtest doesn't call SetUp or TearDown on such an object, so it has to be ready to render once
    // constructed.
    struct Grey : PixelTest {
        Grey() : PixelTest(16, 16, 0x808080) {}
        // gtest leaves TestBody pure virtual; without this empty override Grey would be abstract
        // and couldn't be created. The using lines below make render and stage public, so the test
        // can call them on the object.
        void TestBody() override {}
        using PixelTest::render;
        using PixelTest::stage;
    };
    for (const auto& c : cases) {
        // Created anew for each case, so every mode blends with untouched grey and not with the
        // result of the mode before.
        Grey t;
        // A leaf and a container with the same mode give the same result.
        auto leaf = rect(0, 0, 8, 16, 0x2060C0);
        leaf->setBlendMode(c.mode);
        auto box = std::make_shared<Sprite>();
        box->addChild(rect(8, 0, 8, 16, 0x2060C0));
        // The mode is set on the container while its child keeps the default, so the right half
        // tests blending a group and the left half a single object.
        box->setBlendMode(c.mode);
        t.stage().addChild(leaf);
        t.stage().addChild(box);
        auto img = t.render();
        // 0x80 / 255 is slightly above 0.5, so OVERLAY takes its second branch for all three
        // channels, whereas HARDLIGHT chooses by the source and uses both of its branches.
        const double d = 0x80 / 255.0;
        std::uint32_t expected = 0xFF000000;
        int shift = 16;
        // Puts the expected colour together from red down to blue. For ADD, 0x20 + 0x80 = 0xA0,
        // 0x60 + 0x80 = 0xE0, and 0xC0 + 0x80 is cut off at 0xFF, giving 0xFFA0E0FF.
        for (int s : {0x20, 0x60, 0xC0}) {
            double v = c.f(s / 255.0, d);
            expected |= static_cast<std::uint32_t>(std::lround(v * 255)) << shift;
            shift -= 8;
        }
        EXPECT_TRUE(PixelTest::pixelNear(*img, 4, 8, expected, 2)) << blendModeName(c.mode);
        EXPECT_TRUE(PixelTest::pixelNear(*img, 12, 8, expected, 2)) << blendModeName(c.mode) << " (group)";
    }
}

TEST_F(RendererTest, ColourMatrixFilterOnLeaves) {
    // Four rows of five: the factors for red, green, blue and alpha, then an offset. Each colour
    // row computes 255 minus its channel, so red becomes cyan, and the last row leaves alpha
    // alone. The objects below get clones, not this instance.
    ColorMatrixFilter negative(std::array<double, 20>{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
    auto bmp = std::make_shared<Bitmap>(solid(8, 8, 0xFFFF0000));
    bmp->setFilters({negative.clone()});
    stage().addChild(bmp);
    auto set = std::make_shared<Tileset>(solid(8, 8, 0xFF00FF00));
    set->addRect(Rectangle(0, 0, 8, 8));
    auto map = std::make_shared<Tilemap>(64, 64, set, false);
    map->addTile(std::make_shared<Tile>(0, 20, 0));
    map->setFilters({negative.clone()});
    stage().addChild(map);
    // Vector leaves: the filter and a colour offset act on the fill's colour.
    auto red = rect(40, 0, 8, 8, 0xFF0000);
    red->setFilters({negative.clone()});
    stage().addChild(red);
    auto blue = rect(0, 20, 8, 8, 0x0000FF);
    // The first four numbers multiply and the last four add, so 255 is added to red and the blue
    // fill turns magenta.
    blue->setColorTransform(ColorTransform(1, 1, 1, 1, 255, 0, 0, 0));
    stage().addChild(blue);
    // A half-transparent fill is filtered as such; the object's alpha comes after.
    auto faint = rect(20, 20, 8, 8, 0x000000, 0.5);
    faint->setFilters({negative.clone()});
    faint->setAlpha(0.5);
    stage().addChild(faint);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 4, 4, 0xFF00FFFF, 1));
    EXPECT_TRUE(pixelNear(*img, 24, 4, 0xFFFF00FF, 1));
    EXPECT_TRUE(pixelNear(*img, 44, 4, 0xFF00FFFF, 1));
    EXPECT_TRUE(pixelNear(*img, 4, 24, 0xFFFF00FF, 1));
    EXPECT_TRUE(pixelNear(*img, 24, 24, 0xFFFFFFFF, 1));  // white at a quarter over white
}

TEST_F(RendererTest, ConsecutiveBitmapsAndTilesSharingATextureAreOneBatch) {
    auto img = solid(4, 4, 0xFF112233);
    for (int i = 0; i < 50; ++i) {
        auto b = std::make_shared<Bitmap>(img);
        b->setX(i % 10 * 5);
        b->setY(i / 10 * 5);
        stage().addChild(b);
    }
    auto set = std::make_shared<Tileset>(img);
    // The tile uses a 2 x 2 part of the image that the bitmaps show whole, so quads with different
    // texture coordinates have to share the batch.
    set->addRect(Rectangle(0, 0, 2, 2));
    auto map = std::make_shared<Tilemap>(64, 64, set, false);
    for (int i = 0; i < 30; ++i) map->addTile(std::make_shared<Tile>(0, i, 40));
    stage().addChild(map);
    render();
    // 50 bitmaps and 30 tiles make the 80 quads. The bitmaps and the map are separate objects, so
    // the batch has to stay open from one object to the next.
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer().lastFrameStats().quads, 80);
    // Another texture in between splits the run.
    stage().addChildAt(std::make_shared<Bitmap>(solid(4, 4, 0xFF000000)), 10);
    render();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 3);
}

TEST_F(RendererTest, LongRunsOfBitmapsKeepEveryQuadInPlaceWithItsOwnColour) {
    // 400 quads of one texture: more than one GL draw takes, so the batch
    // goes in pieces; every quad keeps its place and its own colour.
    auto img = solid(2, 2, 0xFF0000FF);
    for (int i = 0; i < 400; ++i) {
        auto b = std::make_shared<Bitmap>(img);
        // Steps of 3 for images 2 pixels wide leave a gap of one pixel, and 20 columns end at
        // pixel 58, inside the stage. The gaps would reveal a quad that was displaced or too
        // large.
        b->setX(i % 20 * 3);
        b->setY(i / 20 * 3);
        // Halves blue on every third image, from 0xFF to about 0x80. A wrong colour after a split
        // in the batch would show up as a break in this pattern.
        if (i % 3 == 1) b->setColorTransform(ColorTransform(1, 1, 0.5, 1));
        stage().addChild(b);
    }
    auto shot = render();
    EXPECT_EQ(renderer().lastFrameStats().quads, 400);
    // Colour transforms must not split the run: if every change of colour started a new draw,
    // these 400 quads would need 267.
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 3);
    for (int i = 0; i < 400; ++i) {
        const int x = i % 20 * 3, y = i / 20 * 3;
        const std::uint32_t want = i % 3 == 1 ? 0xFF000080 : 0xFF0000FF;
        ASSERT_TRUE(pixelNear(*shot, x + 1, y + 1, want)) << "quad " << i;
        ASSERT_TRUE(pixelNear(*shot, x + 2, y + 2, 0xFFFFFFFF, 0)) << "gap after quad " << i;
    }
}

TEST_F(RendererTest, ShapesAndOneImageInterleavedAreOneBatchWithTheirOwnPixels) {
    // As drawing listeners draw: per item two bars, a line and a text image.
    auto text = solid(4, 3, 0xFF2040C0);
    text->fillRect({0, 0, 2, 3}, 0x00000000);  // its left half transparent
    auto layer = std::make_shared<Sprite>();
    auto& g = layer->graphics();
    for (int i = 0; i < 6; ++i) {
        const double x = i % 3 * 20, y = i / 3 * 30;
        // Called without arguments, this switches the line off, so the bars get no outline left
        // over from the previous item.
        g.lineStyle();
        g.beginFill(0x00C000);
        g.drawRect(x, y, 16, 4);
        g.endFill();
        g.beginFill(0xC00000, 0.5);
        g.drawRect(x, y, 10, 4);
        g.endFill();
        g.lineStyle(1, 0x000000);
        g.moveTo(x, y + 8.5);
        g.lineTo(x + 16, y + 8.5);
        g.lineStyle();
        // The offset equals the corner of the rectangle below, so the image appears once and
        // unshifted: its transparent half in columns x + 4 and x + 5, its opaque half in x + 6 and
        // x + 7.
        Matrix at(1, 0, 0, 1, x + 4, y + 12);
        g.beginBitmapFill(text, &at, false, false);
        g.drawRect(x + 4, y + 12, 4, 3);
        g.endFill();
    }
    stage().addChild(layer);
    auto img = render();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
    for (int i = 0; i < 6; ++i) {
        const int x = i % 3 * 20, y = i / 3 * 30;
        EXPECT_TRUE(pixelNear(*img, x + 13, y + 2, 0xFF00C000)) << i;
        // Red gives 0xC0 x 0.5 = 0x60, and half of the green below it also leaves 0x60. This needs
        // the red bar to be drawn after the green one, even though both are in one batch.
        EXPECT_TRUE(pixelNear(*img, x + 5, y + 2, 0xFF606000)) << i;  // half red over green
        EXPECT_TRUE(pixelNear(*img, x + 8, y + 8, 0xFF000000)) << i;
        EXPECT_TRUE(pixelNear(*img, x + 8, y + 10, 0xFFFFFFFF, 0)) << i;
        EXPECT_TRUE(pixelNear(*img, x + 5, y + 13, 0xFFFFFFFF, 0)) << i;  // the image's transparent half
        EXPECT_TRUE(pixelNear(*img, x + 7, y + 13, 0xFF2040C0, 0)) << i;
        EXPECT_TRUE(pixelNear(*img, x + 9, y + 13, 0xFFFFFFFF, 0)) << i;
    }
}

TEST_F(RendererTest, ShapesNextToAnImageStretchedFarPastItsEdgeKeepTheEdgeColour) {
    // An image fill without repeat over a shape thousands of times its size:
    // its far texture coordinates must not read as the shapes' own.
    auto img1 = solid(1, 1, 0xFF0000FF);
    auto layer = std::make_shared<Sprite>();
    auto& g = layer->graphics();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 8, 8);
    g.endFill();
    Matrix tiny(1.0 / 1024, 0, 0, 1.0 / 1024, 8, 0);  // one texel is 1/1024 pixel wide
    g.beginBitmapFill(img1, &tiny, false, false);
    g.drawRect(8, 0, 40, 8);
    g.endFill();
    g.beginFill(0x00FF00);
    g.drawRect(48, 0, 8, 8);
    g.endFill();
    stage().addChild(layer);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 4, 4, 0xFFFF0000, 0));
    // One pixel is 1024 image widths here, so at x = 46 the texture coordinate is (46.5 - 8) x
    // 1024 = 39424. Without repeat, everything past the edge has to keep the image's edge colour.
    for (int x : {9, 20, 30, 46}) EXPECT_TRUE(pixelNear(*img, x, 4, 0xFF0000FF, 0)) << x;
    EXPECT_TRUE(pixelNear(*img, 52, 4, 0xFF00FF00, 0));
}

TEST_F(DarkRendererTest, TransparentMarginsLeftOutKeepThePicture) {
    // An image with transparent margins and a soft, partly translucent
    // middle. Drawn normally (only the part with alpha is filled) and with
    // SCREEN, which the whole rectangle fills and which on black gives the
    // same picture: the two frames match everywhere.
    auto img = std::make_shared<BitmapData>(16, 12, true, 0);
    // Fills columns 5 to 11 and rows 3 to 8 and leaves the rest transparent. Every third diagonal
    // is half transparent. Blue varies with x and peaks at 0x60 + 99 = 195, so it doesn't carry
    // into green.
    for (int y = 3; y < 9; ++y)
        for (int x = 5; x < 12; ++x)
            img->setPixel32(x, y, (((x + y) % 3 == 0 ? 0x80u : 0xFFu) << 24) | (0x30C060u + static_cast<unsigned>(x * 9)));
    struct Case {
        bool smooth;
        double scale, rotation, x, y;
    };
    // The cases mix sharp and smoothed drawing, whole and fractional positions, enlargement and
    // turns in both directions, because each of these moves the edge of the visible part
    // differently.
    const Case cases[] = {
        {false, 1, 0, 10, 10}, {true, 1, 0, 10.5, 10.25}, {false, 3, 0, 3, 2},
        {true, 2.5, 0, 1.3, 2.7}, {true, 1.5, 30, 30, 4}, {false, 2, -45, 20, 40},
    };
    for (const auto& c : cases) {
        auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, c.smooth);
        b->setScaleX(c.scale);
        b->setScaleY(c.scale);
        b->setRotation(c.rotation);
        b->setX(c.x);
        b->setY(c.y);
        stage().addChild(b);
        auto normal = render();
        // Over black, SCREEN's s + d - s x d reduces to s, so this second frame can serve as the
        // reference for the first.
        b->setBlendMode(BlendMode::SCREEN);
        auto whole = render();
        stage().removeChild(b.get());
        int lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_TRUE(pixelNear(*normal, x, y, whole->getPixel32(x, y), 1))
                    << "smooth " << c.smooth << " scale " << c.scale << " rotation " << c.rotation << " at " << x
                    << ", " << y;
                if ((normal->getPixel32(x, y) & 0xFFFFFF) != 0) ++lit;
            }
        // Two empty frames would also match, so this makes sure something was drawn. Even at scale
        // 1 the visible part has 7 x 6 = 42 pixels.
        EXPECT_GT(lit, 20) << "the image is on the stage";
    }
}

TEST_F(RendererTest, ImageChangesReachTheGpuCopy) {
    auto img = solid(4, 4, 0xFFFF0000);
    stage().addChild(std::make_shared<Bitmap>(img));
    auto first = render();
    EXPECT_TRUE(pixelNear(*first, 1, 1, 0xFFFF0000, 0));
    EXPECT_EQ(renderer().lastFrameStats().uploads, 1);
    // Nothing changed since the first frame. The count is per frame, so it must fall back to 0
    // here and not stay at 1.
    render();
    EXPECT_EQ(renderer().lastFrameStats().uploads, 0) << "an unchanged image is not uploaded again";
    // Changes one pixel of an image already drawn. The bitmap isn't told about it, so the renderer
    // has to notice the change from the image itself.
    img->setPixel32(1, 1, 0xFF0000FF);
    auto second = render();
    EXPECT_EQ(renderer().lastFrameStats().uploads, 1);
    EXPECT_TRUE(pixelNear(*second, 1, 1, 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(*second, 2, 2, 0xFFFF0000, 0));
}

TEST_F(RendererTest, ImagesOfAnySizeAreCompleteTexturesUnderGles2Rules) {
    // GLES 2 has no repeat and no mipmaps for sizes that are not powers of
    // two: such a texture would read black on a strict driver.
    stage().addChild(std::make_shared<Bitmap>(solid(3, 5, 0xFF00FF00)));
    // Every texture of the context (the bitmap's among them, drawn just
    // before), looked at from an object that draws with its own GL calls.
    int textures = 0;
    std::string wrong;
    // Added after the bitmap, because children are drawn in order and the bitmap's texture must
    // exist when the listener runs. The listener is also where GL calls can be made in the middle
    // of a frame.
    auto probe = std::make_shared<DisplayObject>();
    probe->addEventListener(Event::RENDER_OPENGL, [&](Event&) {
        glActiveTexture(GL_TEXTURE0);
        for (GLuint t = 1; t < 256; ++t) {
            // glIsTexture is false for names that were never bound, so unused numbers are skipped.
            if (!glIsTexture(t)) continue;
            ++textures;
            GLint wrapS = 0, wrapT = 0, minFilter = 0;
            // glGetTexParameteriv reads from the texture bound to the active unit, so each one has
            // to be bound before it is asked.
            glBindTexture(GL_TEXTURE_2D, t);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            // GL_NEAREST and GL_LINEAR are the two minifying filters that don't use mipmaps; with
            // any other, a texture without mipmaps is incomplete.
            if (wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE || (minFilter != GL_NEAREST && minFilter != GL_LINEAR))
                wrong += "texture " + std::to_string(t) + "; ";
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    stage().addChild(probe);
    auto img = render();
    // If the listener never ran or found no textures, the list of wrong ones would be empty too,
    // and the next check would prove nothing.
    EXPECT_GT(textures, 0);
    EXPECT_EQ(wrong, "") << "textures that repeat or want mipmaps";
    EXPECT_TRUE(pixelNear(*img, 2, 4, 0xFF00FF00, 0));
}

TEST_F(RendererTest, SelfDrawingObjectRunsInOrderAndItsGlStateIsUndone) {
    stage().addChild(rect(0, 0, 64, 64, 0x00FF00));
    auto custom = std::make_shared<DisplayObject>();
    // Starts with a target width of 0, so the checks after the render fail if the listener was
    // never called.
    RenderEvent seen(nullptr, Matrix(), 0, 0, 0, 0);
    custom->addEventListener(Event::RENDER_OPENGL, [&](Event& e) {
        seen = static_cast<RenderEvent&>(e);
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the first row of the target. The probe at (4, 4) expects the
        // cleared square at the top left of the picture, so that first row has to be the image's
        // top row.
        glScissor(0, 0, 16, 16);
        glClearColor(0, 0, 1, 1);
        // glClear ignores blending, so the square comes out in full blue although the object's
        // alpha is 0.5. The renderer passes that alpha on in the event, and applying it is up to
        // the listener.
        glClear(GL_COLOR_BUFFER_BIT);
        // Leave some state behind on purpose.
        glUseProgram(0);
        // With both factors zero, every blended pixel would turn to zero. The scissor left on
        // would cut off the red square as well, as it starts at (32, 32), outside the 16 x 16 box.
        // The red probe passes only if both are undone.
        glBlendFunc(GL_ZERO, GL_ZERO);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(5);
    });
    custom->setX(3);
    custom->setAlpha(0.5);
    stage().addChild(custom);
    stage().addChild(rect(32, 32, 16, 16, 0xFF0000));
    auto img = render();
    EXPECT_EQ(seen.targetWidth, 64);
    EXPECT_DOUBLE_EQ(seen.alpha, 0.5);
    EXPECT_DOUBLE_EQ(seen.matrix.tx, 3);
    EXPECT_TRUE(pixelNear(*img, 4, 4, 0xFF0000FF, 0));      // drawn over the green one
    EXPECT_TRUE(pixelNear(*img, 40, 40, 0xFFFF0000, 0));    // the next object is intact
    EXPECT_TRUE(pixelNear(*img, 20, 40, 0xFF00FF00, 0));
}

TEST_F(RendererTest, ScreenshotIsWrittenAsPng) {
    stage().addChild(rect(0, 0, 8, 8, 0x123456));
    // Draws the frame that is saved below; saveScreenshot receives a file name and no image.
    render();
    // Into a folder of its own: a test never writes into the folder it runs from.
    testing_support::TempDir folder;
    const std::string file = (folder.path() / "renderer_screenshot.png").string();
    // Stops the test on failure, since there would be no file to read back.
    ASSERT_TRUE(renderer().saveScreenshot(file));
    auto back = BitmapData::loadPNG(file);
    // Reading the file back checks the size as well as the colours, one inside the square and one
    // from the background.
    EXPECT_EQ(back->width(), 64);
    EXPECT_TRUE(pixelNear(*back, 3, 3, 0xFF123456, 0));
    EXPECT_TRUE(pixelNear(*back, 30, 30, 0xFFFFFFFF, 0));
}
