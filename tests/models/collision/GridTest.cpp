/*
 * Checks the tile grid as cell storage and as a collision mask. Rows are stored as lists of bools
 * that grow when a cell is written, so a short row is normal and its missing cells read as empty.
 * Block edits are compared with a plain loop over setTile, which serves as the reference. For
 * collisions, a grid sits on one actor and a box on another; the solid cells under the box decide
 * the hit, and the grid's lastBounds records the cell found. Pixel masks overlap everything in
 * their test yet never hit, and trace the reason instead.
 */
#include "models/collision/Grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

#include "CollisionFixture.h"
#include "models/collision/Pixelmask.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using platform::display::Rectangle;

using GridTest = CollisionFixture;

TEST_F(GridTest, CellsAndBounds) {
    Grid grid(100, 50, 32, 32);
    // Only whole tiles count: 100 / 32 gives 3 columns and 50 / 32 gives 1 row, while _width keeps
    // the full 100.
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 1);
    EXPECT_EQ(grid.tileWidth(), 32);
    EXPECT_EQ(grid.groupID, 1);
    EXPECT_EQ(grid._width, 100);
    EXPECT_TRUE(grid.checkTile(2, 0));
    EXPECT_FALSE(grid.checkTile(3, 0));
    EXPECT_FALSE(grid.checkTile(0, 1));
    // Writes outside the grid are dropped without an error, and they don't lengthen the row
    // either.
    grid.setTile(3, 0);
    grid.setTile(0, 1);
    grid.setTile(-1, 0);
    EXPECT_TRUE(grid.rowData(0).empty());
    EXPECT_FALSE(grid.getTile(3, 0));
    EXPECT_FALSE(grid.getTile(-1, 0));

    // A row grows as cells are written; cells past its length read empty.
    Grid wide(320, 64, 32, 32);
    wide.setRect(0, 0, 3, 1);
    EXPECT_EQ(wide.rowData(0).size(), 3u);
    EXPECT_FALSE(wide.getTile(5, 0));
    // Writing column 5 of a row three cells long fills columns 3 and 4 with false; row 1 was never
    // written and stays empty.
    wide.setTile(5, 0);
    EXPECT_EQ(wide.rowData(0), (std::vector<bool>{true, true, true, false, false, true}));
    EXPECT_TRUE(wide.rowData(1).empty());

    Grid blocks(320, 64, 32, 32);
    blocks.setRect(1, 0, 2, 1);
    EXPECT_EQ(blocks.rowData(0), (std::vector<bool>{false, true, true}));
    // Without a size, clearRect clears a single cell. The row keeps its length of three, as
    // clearing doesn't shorten it.
    blocks.clearRect(1, 0);
    EXPECT_EQ(blocks.rowData(0), (std::vector<bool>{false, false, true}));
    blocks.clearTile(2, 0);
    EXPECT_FALSE(blocks.getTile(2, 0));

    // Pixel positions instead of cell indices.
    blocks.usePositions = true;
    // Pixel (70, 40) lies in cell (2, 1), since 70 / 32 is 2 and 40 / 32 is 1; pixel (64, 32) is
    // that cell's corner. The flag changes how arguments are read, not what is stored, so the cell
    // is still found by index once it is off.
    blocks.setTile(70, 40);
    EXPECT_TRUE(blocks.getTile(64, 32));
    blocks.usePositions = false;
    EXPECT_TRUE(blocks.getTile(2, 1));
}

// setRect and clearRect walk only the cells inside the grid: a block partly
// or wholly outside, of no or negative size, or reaching past the Int range
// gives what setting each of its cells (or pixels) one by one gives.
TEST_F(GridTest, BlocksAreCutToTheGrid) {
    struct Case {
        int column, row, width, height;
    };
    // The first block covers columns -3 to 2 and rows -2 to 2, so columns and rows 0 to 2 are left
    // after cutting.
    const Case cells[] = {{-3, -2, 6, 5}, {2, 1, 10, 10}, {-5, 0, 3, 1}, {3, 3, 0, 2}, {1, 1, -4, 2},
                          {4, 3, 1, 1},   {5, 0, 1, 1},   {0, 4, 1, 1}, {-1, -1, 1, 1}, {0, 0, 5, 4}};
    // The 2 x 2 block at pixel (31, 31) covers pixels 31 and 32 both ways, so this tiny block
    // touches four cells.
    const Case pixels[] = {{-40, -33, 80, 70}, {70, 40, 1, 1}, {150, 100, 500, 500}, {-1, -1, 1, 1},
                           {31, 31, 2, 2},     {0, 0, 160, 128}, {10, 10, 0, 5},    {159, 127, -20, 3}};
    // Compares through getTile rather than the stored rows, because equal grids may hold rows of
    // different lengths.
    auto same = [](const Grid& a, const Grid& b) {
        for (int r = 0; r < a.rows; ++r)
            for (int c = 0; c < a.columns; ++c)
                if (a.getTile(c, r) != b.getTile(c, r)) return false;
        return true;
    };
    for (bool positions : {false, true}) {
        for (const Case& c : positions ? std::span<const Case>(pixels) : std::span<const Case>(cells)) {
            for (bool solid : {true, false}) {
                Grid fast(160, 128, 32, 32), slow(160, 128, 32, 32);  // 5 x 4 cells
                // Clearing needs a full grid to start from, or a clearRect that did nothing would
                // pass.
                if (!solid) {
                    fast.setRect(0, 0, 5, 4);
                    slow.setRect(0, 0, 5, 4);
                }
                fast.usePositions = slow.usePositions = positions;
                if (solid)
                    fast.setRect(c.column, c.row, c.width, c.height);
                else
                    fast.clearRect(c.column, c.row, c.width, c.height);
                // A zero or negative size never enters these loops, so the reference leaves the
                // grid as it was.
                for (int r = c.row; r < c.row + c.height; ++r)
                    for (int col = c.column; col < c.column + c.width; ++col) slow.setTile(col, r, solid);
                // same() passes cell indices. With the flag on, its 0 to 4 would be read as
                // pixels, all of them in cell (0, 0).
                fast.usePositions = slow.usePositions = false;
                EXPECT_TRUE(same(fast, slow)) << (positions ? "pixels " : "cells ") << c.column << "," << c.row << " "
                                              << c.width << " x " << c.height << (solid ? " set" : " cleared");
            }
        }
    }

    constexpr int MAX = std::numeric_limits<int>::max(), MIN = std::numeric_limits<int>::min();
    Grid big(3200, 3200, 32, 32);  // 100 x 100 cells
    // Walking this block cell by cell would take 10^12 steps; cut to the grid it is 10,000.
    big.setRect(0, 0, 1000000, 1000000);
    EXPECT_EQ(big.rowData(99), std::vector<bool>(100, true));
    big.clearRect(MIN, MIN, MAX, MAX);  // ends at -2: nothing inside
    // Start plus size goes past the int range here. A sum that wrapped to a negative end, or
    // wrapped back into the grid, would give the wrong block.
    big.clearRect(MAX - 5, 0, MAX, 1);
    big.clearRect(0, MAX, 1, MAX);
    EXPECT_TRUE(big.getTile(0, 0));
    EXPECT_TRUE(big.getTile(99, 99));
    // 50 + MAX overflows too, but this block starts inside, so it must reach the last cell. The
    // checks on column 49 and row 59 show that it begins no earlier.
    big.clearRect(50, 60, MAX, MAX);
    EXPECT_TRUE(big.getTile(49, 99));
    EXPECT_TRUE(big.getTile(50, 59));
    EXPECT_FALSE(big.getTile(50, 60));
    EXPECT_FALSE(big.getTile(99, 99));
    big.usePositions = true;
    // In pixels this block ends at -2, which must not round to cell 0.
    big.clearRect(MIN, MIN, MAX, MAX);
    big.clearRect(MAX - 10, 0, 100, 32);
    // Pixel 3199 is in cell 99 (3199 / 32), so this sets the corner cell that was cleared above.
    big.setRect(3199, 3199, MAX, MAX);
    big.usePositions = false;
    EXPECT_TRUE(big.getTile(0, 0));
    EXPECT_TRUE(big.getTile(99, 99));
}

TEST_F(GridTest, ZeroOrNegativeSizesAreRefused) {
    // The last entry shows that a negative size is refused with the same text as zero.
    const int sizes[][4] = {{0, 50, 32, 32}, {100, 0, 32, 32}, {100, 50, 0, 32}, {100, 50, 32, 0}, {-64, 50, 32, 32}};
    for (const auto& s : sizes) {
        try {
            Grid g(s[0], s[1], s[2], s[3]);
            ADD_FAILURE() << "accepted " << s[0] << "," << s[1] << "," << s[2] << "," << s[3];
        } catch (const TextError& e) {
            EXPECT_STREQ(e.text(), "Illegal Grid, sizes cannot be 0.");
        }
    }
}

TEST_F(GridTest, TestsReadTheCellsUnderTheOtherBox) {
    TestActor tiles(1, 320, 128, 0, 0);
    auto grid = std::make_shared<Grid>(320, 128, 32, 32);
    grid->assignTo(&tiles);

    struct Case {
        double x, y, w, h;    // the other actor's box
        int solidCol, solidRow;  // the one solid cell
        bool hit;
    };
    // A box's far edge is exclusive: 32 + 32 ends at pixel 63, in column 1, while 40 + 32 ends at
    // 71 and so reaches column 2 and row 2.
    const Case cases[] = {
        {32, 0, 32, 32, 1, 0, true},    // exactly over column 1
        {32, 0, 32, 32, 2, 0, false},   // its right edge stays in column 1
        {32, 0, 32, 32, 0, 0, false},
        {40, 40, 32, 32, 2, 2, true},   // overlaps four cells
        {-20, 0, 10, 10, 0, 0, false},  // left of the grid
        {0, -20, 10, 10, 0, 0, false},  // above the grid
        {300, 100, 40, 40, 9, 3, true}, // reaching past the grid's end
    };
    for (const Case& c : cases) {
        grid->clearRect(0, 0, grid->columns, grid->rows);
        grid->setTile(c.solidCol, c.solidRow);
        TestActor other(0, c.w, c.h, c.x, c.y);
        // A plain mask takes its parent's box and a hitbox its own size. Here they cover the same
        // area, so one expected result serves both.
        auto plain = std::make_shared<Mask>();
        plain->assignTo(&other);
        auto box = std::make_shared<Hitbox>(static_cast<int>(c.w), static_cast<int>(c.h));
        box->assignTo(&other);
        EXPECT_EQ(grid->collideMask(*plain), c.hit) << "mask at " << c.x << "," << c.y;
        EXPECT_EQ(grid->collideHitbox(*box), c.hit) << "hitbox at " << c.x << "," << c.y;
        EXPECT_EQ(plain->collide(*grid), c.hit) << "dispatched from the mask";
        if (c.hit) {
            EXPECT_EQ(grid->lastBounds, Rectangle(c.solidCol * 32, c.solidRow * 32, 32, 32));
            EXPECT_EQ(box->lastColID, 1);
        }
    }

    // The recorded cell of a hitbox test on solid cell (2, 1).
    grid->clearRect(0, 0, grid->columns, grid->rows);
    grid->setTile(2, 1);
    TestActor other(0, 200, 200, 0, 0);
    // The hitbox covers pixels 70 to 79 by 40 to 49, inside cell (2, 1). Its parent's box is far
    // larger and must not matter.
    auto inner = std::make_shared<Hitbox>(10, 10, 70, 40);
    inner->assignTo(&other);
    ASSERT_TRUE(inner->collide(*grid));
    EXPECT_EQ(grid->lastBounds, Rectangle(64, 32, 32, 32));
    EXPECT_EQ(inner->lastColID, 1);
}

TEST_F(GridTest, PixelMasksNeverCollideAndSayWhy) {
    std::vector<std::string> lines;
    // The handler writes to a local vector, so the previous one has to be put back before this
    // test returns.
    auto previous = platform::setTraceOutput([&](std::string_view m, const platform::SourcePos&) { lines.emplace_back(m); });

    // A generated image: a filled 8 x 6 block in a transparent 20 x 10 image.
    auto image = std::make_shared<platform::display::BitmapData>(20, 10, true, 0);
    image->fillRect(Rectangle(0, 0, 8, 6), 0xFF00FF00);
    TestActor a(0, 20, 10, 0, 0), b(0, 20, 10, 0, 0), t(1, 64, 64, 0, 0);
    auto pixels = std::make_shared<Pixelmask>(image, 2, 3);
    EXPECT_EQ(pixels->_width, 20);
    EXPECT_EQ(pixels->_height, 10);
    EXPECT_EQ(pixels->_x, 2);
    EXPECT_EQ(pixels->threshold, 1);
    pixels->assignTo(&a);

    auto otherPixels = std::make_shared<Pixelmask>(image);
    otherPixels->assignTo(&b);
    auto plain = std::make_shared<Mask>();
    plain->assignTo(&b);
    auto box = std::make_shared<Hitbox>(20, 10);
    box->assignTo(&b);
    auto grid = std::make_shared<Grid>(64, 64, 32, 32);
    // Every cell is solid and all the actors stand at (0, 0), so a false result can't come from a
    // lack of overlap.
    grid->setRect(0, 0, 2, 2);
    grid->assignTo(&t);
    for (Mask* other : std::initializer_list<Mask*>{otherPixels.get(), plain.get(), box.get(), grid.get()}) {
        EXPECT_FALSE(pixels->collide(*other)) << other->className();
        EXPECT_FALSE(other->collide(*pixels)) << other->className();
    }
    platform::setTraceOutput(previous);
    EXPECT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 2u);  // once per pixel mask, not once per test

    // A new image gives its size and updates the compound holding the mask.
    Masklist list({pixels}, &a);
    // The image is replaced after the list was built, so the list's size is right only if setData
    // tells the compound to recompute its union box.
    pixels->setData(std::make_shared<platform::display::BitmapData>(30, 4));
    EXPECT_EQ(list._x, 2);
    EXPECT_EQ(list._width, 30);
    EXPECT_EQ(list._height, 4);
    try {
        Pixelmask none(nullptr);
        ADD_FAILURE() << "accepted no image";
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid Pixelmask source image.");
    }
}

}  // namespace
}  // namespace velmora::testing
