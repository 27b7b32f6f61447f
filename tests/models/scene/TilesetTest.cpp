#include "models/scene/Tileset.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Engine.h"
#include "io/Data.h"

#include "models/scene/AutotileFormat.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "utils/TextError.h"

using namespace velmora;
using platform::display::BitmapData;
using platform::display::Point;

namespace {

std::unique_ptr<Tile> tile(int id, int frame, std::vector<int> durations, Tileset* parent = nullptr,
                           std::shared_ptr<AutotileFormat> format = nullptr) {
    return std::make_unique<Tile>(id, -1, "", frame, std::move(durations), std::move(format), std::nullopt, parent);
}

}  // namespace

TEST(TilesetTest, PaddedCopyGivesEveryTileABorderOfItsOwnEdges) {
    test::MemoryAssets assets;
    Data::createInMemory({}, assets);
    // 3 x 2 tiles of 32 x 32; tile k filled with colour k + 1, its left column 0xFF0000AA.
    BitmapData image(96, 64, true, 0);
    for (int k = 0; k < 6; ++k) {
        image.fillRect(platform::display::Rectangle((k % 3) * 32, (k / 3) * 32, 32, 32), 0xFF000000u + k + 1);
        image.fillRect(platform::display::Rectangle((k % 3) * 32, (k / 3) * 32, 1, 32), 0xFF0000AAu);
    }
    assets.addImage("assets/graphics/1x/tileset-4.png", image);
    Tileset set(4, 0, "Ground", 3, 2, 32, 32, true, {});
    set.tiles.push_back(nullptr);
    set.tiles.push_back(tile(1, 4, {100}, &set));
    set.loadGraphics();
    ASSERT_TRUE(set.graphicsLoaded);
    const auto& padded = set.flTileset->bitmapData();
    EXPECT_EQ(padded->width(), 102);
    EXPECT_EQ(padded->height(), 68);
    auto rect = set.getImageSourceForTile(1, 32, 32);
    EXPECT_EQ(rect.x, 35);
    EXPECT_EQ(rect.y, 35);
    EXPECT_EQ(rect.width, 32);
    EXPECT_EQ(set.sheetMap.at(1), 0);
    // Tile frame 4 sits at (35, 35): its left border repeats its left column,
    // its right border its right column; the corner outside stays clear.
    EXPECT_EQ(padded->getPixel32(35, 40), 0xFF0000AAu);
    EXPECT_EQ(padded->getPixel32(34, 40), 0xFF0000AAu);
    EXPECT_EQ(padded->getPixel32(67, 40), 0xFF000005u);
    EXPECT_EQ(padded->getPixel32(50, 34), 0xFF000005u);
    EXPECT_EQ(padded->getPixel32(34, 34), 0u);
    EXPECT_EQ(set.getImageSourceForTile(9, 32, 32).x, 0) << "no such tile: the rectangle at the origin";

    set.unloadGraphics();
    EXPECT_FALSE(set.graphicsLoaded);
    EXPECT_FALSE(set.flTileset);
}

TEST(TilesetTest, MissingImageIsTracedNamingTheTileset) {
    test::MemoryAssets assets;
    Data::createInMemory({}, assets);
    test::TraceCapture trace;
    Tileset set(8, 0, "Water", 0, 1, 16, 16, false, {});
    EXPECT_EQ(set.framesAcross, 1) << "0 across counts as 1";
    set.loadGraphics();
    EXPECT_TRUE(trace.contains("Tileset 8,Water: image assets/graphics/1x/tileset-8.png is missing"));
    EXPECT_FALSE(set.flTileset);
}

TEST(TilesetTest, AnimatedTilesStepOneFrameAtATime) {
    auto t = tile(0, 0, {100, 50});
    std::vector<int> changes;
    for (int step = 1; step <= 20; ++step) {
        t->update(10);
        if (t->updateSource) {
            changes.push_back(step);
            t->updateSource = false;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{11, 16}));
    auto still = tile(1, 0, {100});
    for (int step = 0; step < 30; ++step) still->update(10);
    EXPECT_EQ(still->currFrame, 0);
    EXPECT_EQ(still->currTime, 0);
    Engine::paused = true;  // animated tiles stand still while the game is paused
    auto frozen = tile(2, 0, {10, 10});
    frozen->update(100);
    EXPECT_EQ(frozen->currTime, 0);
    Engine::paused = false;
}

TEST(TilesetTest, AutotileFormatIndexesVariantsByIdentity) {
    auto a = std::make_shared<Corners>(Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1));
    AutotileFormat one("one", 1, 1, 1, std::vector<std::shared_ptr<Corners>>(256, a));
    EXPECT_EQ(one.autotileArrayLength, 1);
    EXPECT_EQ(one.defaultAnimationIndex, 0);
    for (int i : one.animIndex) EXPECT_EQ(i, 0);

    // Equal contents but separate objects are separate variants.
    auto b = std::make_shared<Corners>(Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1));
    AutotileFormat two("two", 2, 1, 1, {a, b, a});
    EXPECT_EQ(two.autotileArrayLength, 2);  // a and b: the flag sets without corners make no blank variant
    EXPECT_EQ(two.animIndex[2], 0);
    EXPECT_EQ(two.animCorners[1], b);
    // Flag set 255 has no corner set either: the default is the first variant.
    EXPECT_EQ(two.defaultAnimationIndex, 0);
    EXPECT_EQ(two.animIndex[3], 0);

    // With a corner set for 255, every flag set without one shows it.
    std::vector<std::shared_ptr<Corners>> sparse(256);
    sparse[0] = a;
    sparse[255] = b;
    AutotileFormat three("three", 3, 1, 1, sparse);
    EXPECT_EQ(three.autotileArrayLength, 2);
    EXPECT_EQ(three.defaultAnimationIndex, 1);
    EXPECT_EQ(three.animIndex[0], 0);
    EXPECT_EQ(three.animIndex[7], 1);
    EXPECT_EQ(three.animCorners[1], b);

    AutotileFormat none("none", 4, 1, 1, {});
    EXPECT_EQ(none.autotileArrayLength, 0);
    EXPECT_EQ(none.defaultAnimationIndex, 0);
    EXPECT_TRUE(none.animCorners.empty());
    for (int i : none.animIndex) EXPECT_EQ(i, 0);
}

TEST(TilesetTest, AutotileVariantsAreComposedFromQuarterTiles) {
    // 2 frames of a 3 x 4 block of 32 x 32 tiles: 192 x 128; each quarter (16 x 16) a distinct colour.
    BitmapData image(192, 128, true, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            image.fillRect(platform::display::Rectangle(x * 16, y * 16, 16, 16), 0xFF000000u + y * 16 + x);
    auto identity = std::make_shared<Corners>(Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1));
    auto swapped = std::make_shared<Corners>(Point(1, 1), Point(0, 1), Point(1, 0), Point(0, 0));
    AutotileFormat format("f", 1, 3, 4, {identity, swapped});
    auto t = tile(0, 0, {100, 100});
    auto images = t->createAutotileAnimations(image, format);
    ASSERT_EQ(images.size(), 2u);
    const auto& v0 = images[0];
    EXPECT_EQ(v0->width(), 64);
    EXPECT_EQ(v0->height(), 32);
    // The identity set reproduces the block's top-left tile; frame 1's block starts at x = 96.
    EXPECT_EQ(v0->getPixel32(0, 0), 0xFF000000u + 0);
    EXPECT_EQ(v0->getPixel32(20, 20), 0xFF000000u + 16 + 1);
    EXPECT_EQ(v0->getPixel32(32, 0), 0xFF000000u + 6);
    EXPECT_EQ(images[1]->getPixel32(0, 0), 0xFF000000u + 16 + 1) << "tl from quarter (1, 1)";
}

TEST(TilesetTest, DamagedHugeTileSizeLeavesEveryTileOutWithoutOverflow) {
    test::MemoryAssets assets;
    Data::createInMemory({}, assets);
    const double scale = Engine::SCALE;
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    assets.addImage("assets/graphics/2x/tileset-5.png", BitmapData(64, 32, true, 0xFF112233u));
    test::TraceCapture trace;
    // Tiles of 2147483647 x 2147483647 game pixels: twice that in the 2x image.
    Tileset set(5, 0, "Rock", 2147483647, 1, 2147483647, 2147483647, true, {});
    set.tiles.push_back(tile(0, 2, {100}, &set));
    set.loadGraphics();
    Engine::SCALE = scale;
    Engine::IMG_BASE = "1x";
    ASSERT_TRUE(set.graphicsLoaded);
    EXPECT_TRUE(trace.contains("Tileset 5,Rock, tile 0: frame 2 is outside its image of 0 x 0 tiles; the tile is not drawn"));
    EXPECT_TRUE(set.sheetMap.empty());
    // Column 2 of tiles 2147483647 wide (at scale 1): past any int, kept exact in doubles.
    const auto rect = set.getImageSourceForTile(0, 2147483647, 2147483647);
    EXPECT_DOUBLE_EQ(rect.x, 2147483647.0 * 2 + 2 * 2 + 1);
    EXPECT_DOUBLE_EQ(rect.width, 2147483647.0);
}

TEST(TilesetTest, NoFramesAcrossRaisesModByZeroAndAReloadIsRefusedWithATrace) {
    test::MemoryAssets assets;
    Data::createInMemory({}, assets);
    assets.addImage("assets/graphics/1x/tileset-6.png", BitmapData(64, 32, true, 0xFF112233u));
    Tileset set(6, 0, "Sand", 2, 1, 32, 32, true, {});
    set.tiles.push_back(tile(0, 1, {100}, &set));
    set.loadGraphics();
    ASSERT_EQ(set.sheetMap.count(0), 1u);
    // The field is public: a caller may write 0 after construction.
    set.framesAcross = 0;
    try {
        set.getImageSourceForTile(0, 32, 32);
        ADD_FAILURE() << "no error raised";
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Mod by 0 Error.");
    }
    EXPECT_EQ(set.getImageSourceForTile(5, 32, 32).x, 0) << "no such tile: nothing is divided";
    test::TraceCapture trace;
    set.reloadGraphics(-1);  // rebuilds the source rectangles
    EXPECT_TRUE(set.graphicsLoaded);
    EXPECT_TRUE(set.sheetMap.empty());
    EXPECT_TRUE(trace.contains("Tileset 6,Sand: 0 frames across"));
    // The lowest frame over -1 across does not fit an int either.
    set.framesAcross = -1;
    set.tiles[0]->frameIndex = std::numeric_limits<int>::min();
    EXPECT_DOUBLE_EQ(set.getImageSourceForTile(0, 32, 32).y, 2147483648.0 * 32 + 2 * 2147483648.0 + 1);
    set.reloadGraphics(-1);
    EXPECT_TRUE(set.sheetMap.empty());
}

// A frame's cell is found by floor division, for negative frames too: the
// row below 0 and the column counted from the row's start, so that frame -1
// with 3 across is the last cell of row -1. Every caller of the cell (the
// source rectangle, the tile cache's rectangles) sees the same cell.
TEST(TilesetTest, AFramesCellIsTheFloorOfItsDivision) {
    struct Case {
        int frame, across;
        std::int64_t col, row;
    } cases[] = {
        {-1, 3, 2, -1}, {-3, 3, 0, -1}, {-4, 3, 2, -2}, {0, 3, 0, 0}, {2, 3, 2, 0}, {3, 3, 0, 1},
        {5, 3, 2, 1},   {-1, 1, 0, -1}, {-7, 2, 1, -4}, {std::numeric_limits<int>::min(), 3, 1, -715827883},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + ", " + std::to_string(c.across) + " across");
        Tileset set(7, 0, "Cells", c.across, 2, 32, 32, true, {});
        set.tiles.push_back(tile(0, c.frame, {100}, &set));
        EXPECT_EQ(set.cellOf(c.frame), std::make_pair(c.col, c.row));
        const auto rect = set.getImageSourceForTile(0, 32, 32);
        EXPECT_DOUBLE_EQ(rect.x, double(c.col) * 32 + 2.0 * c.col + 1);
        EXPECT_DOUBLE_EQ(rect.y, double(c.row) * 32 + 2.0 * c.row + 1);
    }
}
