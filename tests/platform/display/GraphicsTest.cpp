/*
 * Records drawings and inspects what they leave behind: the ordered list of fill and stroke
 * primitives, the bounds, hit tests and the version number. Fills are grouped between beginFill()
 * and endFill(), and rectangles drawn in the same fill become contours of one primitive. One test
 * redraws the same object over and over to show that nothing leaks from one drawing into the next.
 * The last two tests leave drawing aside and cover the blend mode lookups and the tile order of a
 * map.
 */
#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Tilemap.h"

using namespace platform::display;

TEST(GraphicsTest, FillsAndStrokesComeOutInDrawingOrder) {
    Graphics g;
    g.lineStyle(2, 0x00FF00);
    g.moveTo(0, 0);
    g.lineTo(10, 0);  // a stroke outside any fill
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(0, 0, 10, 10);  // filled and outlined
    g.endFill();
    const auto& prims = g.primitives();
    // The free line comes first, then the rectangle gives two primitives, its fill followed by its
    // outline, so the outline is painted over the fill.
    ASSERT_EQ(prims.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<GraphicsStrokePrimitive>(prims[0]));
    ASSERT_TRUE(std::holds_alternative<GraphicsFillPrimitive>(prims[1]));
    const auto& outline = std::get<GraphicsStrokePrimitive>(prims[2]);
    EXPECT_TRUE(outline.closed);
    // A closed stroke repeats its first point at the end.
    EXPECT_EQ(outline.points.front(), outline.points.back());
    const auto& fill = std::get<GraphicsFillPrimitive>(prims[1]);
    EXPECT_EQ(std::get<SolidFill>(fill.fill).color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(std::get<SolidFill>(fill.fill).alpha, 0.5);
    // Bounds include half the line thickness.
    Rectangle b = g.bounds();
    // With a thickness of 2, half is 1 on each side: 0 to 10 becomes -1 to 11, which is 12 wide.
    EXPECT_DOUBLE_EQ(b.x, -1);
    EXPECT_DOUBLE_EQ(b.y, -1);
    EXPECT_DOUBLE_EQ(b.width, 12);
    EXPECT_DOUBLE_EQ(b.height, 12);

    auto v = g.version();
    g.clear();
    EXPECT_NE(g.version(), v);
    EXPECT_TRUE(g.primitives().empty());
    EXPECT_TRUE(g.bounds().isEmpty());
}

TEST(GraphicsTest, EvenOddFillsCurvesAndRoundShapes) {
    Graphics g;
    g.beginFill(0);
    g.drawRect(0, 0, 30, 30);
    g.drawRect(10, 10, 10, 10);  // inside the same fill: a hole
    g.endFill();
    struct Probe { double x, y; bool in; };
    // A point is inside when an odd number of contours surround it: (15, 15) lies in both
    // rectangles and is out, (25, 15) lies only in the outer one and is in.
    for (Probe p : {Probe{5, 5, true}, Probe{15, 15, false}, Probe{25, 15, true}, Probe{35, 5, false}})
        EXPECT_EQ(g.hitTest(p.x, p.y), p.in) << p.x << "," << p.y;

    Graphics c;
    c.beginFill(0);
    c.moveTo(0, 0);
    c.curveTo(50, 100, 100, 0);
    c.endFill();
    const auto& contour = std::get<GraphicsFillPrimitive>(c.primitives()[0]).contours[0];
    EXPECT_EQ(contour.back(), Point(100, 0));  // the curve ends exactly at its anchor
    // With the control point at height 100 the curve's middle is at 2 * 0.5 * 0.5 * 100 = 50. The
    // tolerance leaves room for a contour made of straight pieces.
    EXPECT_NEAR(c.bounds().height, 50, 0.05);  // a quadratic's peak is half the control height

    Graphics circle;
    circle.beginFill(0);
    circle.drawCircle(50, 50, 20);
    // This point is 19 from the centre, within the radius of 20; (35, 35) is about 21.2 away.
    EXPECT_TRUE(circle.hitTest(50, 31));
    EXPECT_FALSE(circle.hitTest(35, 35));  // the square's corner, outside the circle
    Rectangle cb = circle.bounds();
    EXPECT_NEAR(cb.x, 30, 0.05);
    EXPECT_NEAR(cb.width, 40, 0.05);

    Graphics rr;
    rr.beginFill(0);
    rr.drawRoundRect(0, 0, 40, 20, 20);
    EXPECT_FALSE(rr.hitTest(1, 1));  // cut corner
    EXPECT_TRUE(rr.hitTest(20, 1));
    EXPECT_NEAR(rr.bounds().width, 40, 1e-9);
}

TEST(GraphicsTest, StylesAreRecordedWithTheirSettings) {
    Graphics g;
    auto img = std::make_shared<BitmapData>(2, 2);
    Matrix m(2, 0, 0, 2, 5, 5);
    g.beginBitmapFill(img, &m, false, true);
    g.drawRect(0, 0, 4, 4);
    g.beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 0.5}, {0, 255});
    g.drawRect(0, 0, 4, 4);
    g.beginBitmapFill(nullptr);  // refused: no image
    const auto& prims = g.primitives();
    // Two drawn fills give two primitives; the refused call adds none.
    ASSERT_EQ(prims.size(), 2u);
    const auto& bf = std::get<BitmapFill>(std::get<GraphicsFillPrimitive>(prims[0]).fill);
    EXPECT_EQ(bf.bitmap, img);
    EXPECT_EQ(bf.matrix, m);
    EXPECT_FALSE(bf.repeat);
    EXPECT_TRUE(bf.smooth);
    const auto& gf = std::get<GradientFill>(std::get<GraphicsFillPrimitive>(prims[1]).fill);
    EXPECT_EQ(gf.colors.size(), 2u);
    EXPECT_DOUBLE_EQ(gf.alphas[1], 0.5);
    // lineStyle() turns lines off.
    Graphics h;
    h.lineStyle(3);
    h.lineStyle();
    h.moveTo(0, 0);
    h.lineTo(5, 5);
    // With neither a fill nor a line style in force, the path leaves nothing to draw.
    EXPECT_TRUE(h.primitives().empty());
}

TEST(GraphicsTest, RedrawnGraphicsGiveEachDrawingItsOwnPrimitives) {
    // A drawing redone every frame, longer, shorter and of other kinds in
    // turn: every rebuild shows exactly the last drawing.
    Graphics g;
    auto img = std::make_shared<BitmapData>(2, 2);
    // Watches the image without owning it, so the end of the test can tell whether anything else
    // still does.
    std::weak_ptr<BitmapData> watched = img;
    auto draw = [&](int bars, bool withImage, bool withLine) {
        g.clear();
        for (int i = 0; i < bars; ++i) {
            g.beginFill(0x100000u * static_cast<std::uint32_t>(i + 1));
            g.drawRect(i * 10, 0, 5, 5 + i);
            g.drawRect(i * 10, 20, 5, 5);  // a second contour of the same fill
            g.endFill();
        }
        if (withImage) {
            g.beginBitmapFill(img);
            g.drawRect(0, 40, 2, 2);
            g.endFill();
        }
        if (withLine) {
            // Set only after the bars and the image are drawn. A line style in force earlier would
            // outline each rectangle and add a stroke for it, and the count of primitives below
            // would no longer hold.
            g.lineStyle(1, 0x00FF00);
            g.moveTo(0, 50);
            g.lineTo(30, 50);
            g.lineStyle();
        }
    };
    struct Frame { int bars; bool image, line; };
    // The lists are 5, 2, 5, 1, 2 and 5 primitives long, so they shrink and grow, and a position
    // changes kind: index 1 is a fill in the first frame and a stroke in the second.
    for (Frame f : {Frame{3, true, true}, Frame{1, false, true}, Frame{4, true, false}, Frame{0, false, true},
                    Frame{2, false, false}, Frame{3, true, true}}) {
        draw(f.bars, f.image, f.line);
        const auto& prims = g.primitives();
        // The two flags count as 0 or 1. The order is bars, image, line, so the image sits at
        // index f.bars and the line is last.
        ASSERT_EQ(prims.size(), static_cast<std::size_t>(f.bars + f.image + f.line)) << f.bars;
        for (int i = 0; i < f.bars; ++i) {
            const auto& fill = std::get<GraphicsFillPrimitive>(prims[static_cast<std::size_t>(i)]);
            EXPECT_EQ(std::get<SolidFill>(fill.fill).color, 0x100000u * static_cast<std::uint32_t>(i + 1));
            ASSERT_EQ(fill.contours.size(), 2u);
            ASSERT_EQ(fill.contours[0].size(), 4u);
            // The corner opposite the rectangle's origin; for i = 2 it is (25, 7). Since the
            // height depends on i, a contour taken from another bar would show.
            EXPECT_EQ(fill.contours[0][2], Point(i * 10 + 5, 5 + i));
            EXPECT_EQ(fill.contours[1][0], Point(i * 10, 20));
        }
        if (f.image) {
            const auto& fill = std::get<GraphicsFillPrimitive>(prims[static_cast<std::size_t>(f.bars)]);
            EXPECT_EQ(std::get<BitmapFill>(fill.fill).bitmap, img);
        }
        if (f.line) {
            const auto& line = std::get<GraphicsStrokePrimitive>(prims.back());
            ASSERT_EQ(line.points.size(), 2u);
            EXPECT_EQ(line.points[1], Point(30, 50));
            EXPECT_FALSE(line.closed);
        }
    }
    // Storage kept for later drawings holds no image.
    draw(1, false, false);
    EXPECT_EQ(g.primitives().size(), 1u);
    // The lambda captured img by reference and owns no share of it, so after this reset only
    // something kept inside g could still hold the image.
    img.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(GraphicsTest, BlendModeNamesAndNumbersRoundTrip) {
    struct Case { const char* name; BlendMode mode; int value; };
    for (Case c : {Case{"add", BlendMode::ADD, 0}, Case{"alpha", BlendMode::ALPHA, 1}, Case{"erase", BlendMode::ERASE, 4},
                   Case{"layer", BlendMode::LAYER, 7}, Case{"normal", BlendMode::NORMAL, 10},
                   Case{"subtract", BlendMode::SUBTRACT, 14}, Case{"hardlight", BlendMode::HARDLIGHT, 5}}) {
        // The lookup gives an optional, and an empty one equals no mode, so a name that is not
        // found fails here too.
        EXPECT_EQ(blendModeFromName(c.name), c.mode);
        EXPECT_EQ(blendModeName(c.mode), c.name);
        EXPECT_EQ(static_cast<int>(c.mode), c.value);
        EXPECT_EQ(blendModeFromInt(c.value), c.mode);
    }
    // Names match by exact case, and a number without a mode gives an empty result instead of a
    // cast value.
    EXPECT_FALSE(blendModeFromName("Normal").has_value());
    EXPECT_FALSE(blendModeFromInt(15).has_value());
}

TEST(GraphicsTest, TilemapKeepsItsTilesInOrder) {
    auto set = std::make_shared<Tileset>(std::make_shared<BitmapData>(32, 16));
    EXPECT_EQ(set->addRect(Rectangle(0, 0, 16, 16)), 0);
    EXPECT_EQ(set->addRect(Rectangle(16, 0, 16, 16)), 1);
    // Ids count up from 0 in the order the rectangles are added, so 2 is one past the end and
    // gives null.
    EXPECT_EQ(set->getRect(2), nullptr);
    Tilemap map(64, 64, set);
    auto a = map.addTile(std::make_shared<Tile>(0, 0, 0));
    auto b = map.addTile(std::make_shared<Tile>(1, 16, 0));
    // Inserting at 0 pushes a to index 1 and b to index 2.
    auto c = map.addTileAt(std::make_shared<Tile>(1, 32, 0), 0);
    EXPECT_EQ(map.getTileIndex(c.get()), 0);
    EXPECT_EQ(map.getTileAt(2), b);
    map.addTile(c);  // re-adding moves it to the end, never duplicates
    EXPECT_EQ(map.numTiles(), 3);
    EXPECT_EQ(map.getTileAt(2), c);
    EXPECT_EQ(map.removeTile(a.get()), a);
    // Removing a tile that is no longer in the map returns null and changes nothing else.
    EXPECT_EQ(map.removeTile(a.get()), nullptr);
    map.removeTiles();
    EXPECT_EQ(map.numTiles(), 0);
}
