/*
 * Checks how ScnReader turns big-endian tile-layer bytes into TileLayer objects. ScnBytes writes a
 * file as one size per layer followed by the blocks, each with an 8-byte head and runs of equal
 * cells. Fixture passes the bytes to readRawLayers() along with a tileset lookup, and the scene's
 * geometry decides how many cells each layer has. The tests cover correct files, runs that do not
 * fit the layer, and damaged input, which must either give layers of the right size or end in a
 * ScnError.
 */
#include "models/scene/ScnReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"

using namespace velmora;

namespace {

// Builds big-endian tile-layer files.
struct ScnBytes {
    std::vector<std::uint8_t> bytes;
    // Writes the highest byte first. The value is made unsigned before the shift so that negative
    // numbers keep their bit pattern: -8 becomes FF FF FF F8.
    void i32(std::int32_t v) {
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> s) & 0xFF));
    }
    // Keeps the low 16 bits, so -1 becomes FF FF and -3 becomes FF FD.
    void i16(int v) {
        bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF));
    }
    // Adds 8 bytes, four fields of two each. A block's stated size is therefore 8 for its head
    // plus 8 for each run.
    void run(int flag, int tileset, int tile, int length) {
        i16(flag);
        i16(tileset);
        i16(tile);
        i16(length);
    }
};

// Tileset 5 with tiles 0..3: tile 1 is solid, tile 2 is solid and animated, tile 3 has no slot.
struct Fixture {
    // The tiles and the lookup hold this object's address, so a Fixture must stay where it was
    // made while they are in use.
    Tileset set{5, 0, "Ground", 4, 1, 32, 32, false, {}};
    Fixture() {
        // The -1 in second place goes with a tile that is not solid; tiles 1 and 2 have 0 and 3
        // there and are solid.
        set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, nullptr, std::nullopt, &set));
        set.tiles.push_back(std::make_unique<Tile>(1, 0, "", 1, std::vector<int>{100}, nullptr, std::nullopt, &set));
        set.tiles.push_back(std::make_unique<Tile>(2, 3, "", 2, std::vector<int>{100, 200}, nullptr, std::nullopt, &set));
        // ID 3 is inside the tileset's range but has no tile, which is a different case from an ID
        // past the end.
        set.tiles.push_back(nullptr);
    }
    // IDs other than 5 give null, as for a tileset that does not exist.
    ScnReader::Lookup lookup() {
        return [this](int id) -> Resource* { return id == 5 ? &set : nullptr; };
    }
    // A null bytes pointer stands for a scene without a tile file. Animated tiles met while
    // reading are added to the caller's list.
    ScnReader::TileLayers read(const std::vector<std::uint8_t>* bytes, int depth, SceneGeometry g,
                               std::vector<Tile*>& animated) {
        return ScnReader::readRawLayers(bytes, depth, g, "assets/data/scene-3.scn", animated, lookup());
    }
};

}  // namespace

TEST(ScnReaderTest, RunsFillCellsRowByRowWithFlagsGridAndAnimatedTiles) {
    Fixture f;
    ScnBytes b;
    // Two blocks; layer 7 on 3 columns x 4 rows (96 x 128 pixels of 32 x 32 tiles).
    b.i32(8 + 8 * 5);
    // The sizes of all blocks come first, so this one, for the empty second layer, stands before
    // the first block's head.
    b.i32(8);
    b.i32(7);
    b.i32(0);
    // A negative flag f is expected back as -1 - f, so -1 gives 0 and -3 gives 2, while 4 stays as
    // it is.
    b.run(-1, 5, 0, 2);   // (0,0), (0,1): tile 0, flag 0, not solid
    b.run(-3, 5, 2, 4);   // (0,2), (1,0), (1,1), (1,2): flag 2, solid, animated
    b.run(0, -1, 0, 2);   // (2,0), (2,1): empty
    b.run(4, 5, 2, 1);    // (2,2): the animated tile again, listed once
    b.run(1, 5, 3, 1);    // (3,0): tile ID whose slot holds no tile: empty
    b.i32(9);             // second block: an empty layer with its grid
    b.i32(0);
    std::vector<Tile*> animated;
    auto layers = f.read(&b.bytes, 2, {96, 128, 32, 32}, animated);
    ASSERT_EQ(layers.size(), 2u);
    TileLayer& l = *layers.at(7);
    EXPECT_EQ(l.numCols, 3);
    EXPECT_EQ(l.numRows, 4);
    Tile* t0 = f.set.tiles[0].get();
    Tile* t2 = f.set.tiles[2].get();
    struct Cell {
        int row, col;
        Tile* tile;
        int flag;
        bool solid;
    };
    // The runs cover 10 of the 12 cells, so (3,1) is touched by none and must look like an empty
    // one. Cell (3,0) has flag 1 in the file, but without a tile its flag is expected to be 0.
    const Cell cells[] = {
        {0, 0, t0, 0, false}, {0, 1, t0, 0, false},     {0, 2, t2, 2, true},       {1, 0, t2, 2, true},
        {1, 1, t2, 2, true},  {1, 2, t2, 2, true},      {2, 0, nullptr, 0, false}, {2, 1, nullptr, 0, false},
        {2, 2, t2, 4, true},  {3, 0, nullptr, 0, false}, {3, 1, nullptr, 0, false},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.col);
        EXPECT_EQ(l.getTileAt(c.row, c.col), c.tile);
        EXPECT_EQ(l.autotileData[c.row][c.col], c.flag);
        ASSERT_TRUE(l.grid);
        // The grid takes the column first, while getTileAt() takes the row first.
        EXPECT_EQ(l.grid->getTile(c.col, c.row), c.solid);
    }
    // Tile 2 fills five cells in two runs and must still appear once, or it would be handled
    // several times over.
    EXPECT_EQ(animated, std::vector<Tile*>{t2});
    ASSERT_TRUE(layers.at(9)->grid);
    EXPECT_TRUE(layers.at(9)->noTiles);
}

TEST(ScnReaderTest, MissingFileGivesNoLayersAndSceneSizeRoundsDown) {
    Fixture f;
    std::vector<Tile*> animated;
    // Depth 3 with no file is not an error; the count matters only when there are bytes to read.
    EXPECT_TRUE(f.read(nullptr, 3, {320, 240, 32, 32}, animated).empty());
    ScnBytes b;
    b.i32(8);
    b.i32(1);
    b.i32(0);
    auto layers = f.read(&b.bytes, 1, {320, 240, 32, 32}, animated);
    // 320 / 32 is 10 columns. 240 / 32 is 7.5, and the half row is left out.
    EXPECT_EQ(layers.at(1)->numCols, 10);
    EXPECT_EQ(layers.at(1)->numRows, 7);
}

TEST(ScnReaderTest, OverlongRunStopsAtTheLastCellAndBlocksStayAligned) {
    Fixture f;
    ScnBytes b;
    // Block 1 says 20 bytes: one whole run plus 4 stray bytes that are not a run.
    b.i32(20);
    // Size of the second block: a head and one run.
    b.i32(8 + 8);
    b.i32(1);
    b.i32(0);
    b.run(0, 5, 1, 30000);  // far more cells than the 2 x 2 layer has
    b.i32(0x7FFF7FFF);      // stray bytes inside the stated size
    // The reader must go on from the stated end of block 1. Starting right after its last whole
    // run, it would take the stray bytes for this layer's ID.
    b.i32(2);
    b.i32(0);
    b.run(0, 5, 0, 1);
    std::vector<Tile*> animated;
    auto layers = f.read(&b.bytes, 2, {64, 64, 32, 32}, animated);
    ASSERT_EQ(layers.size(), 2u);
    // 30000 cells are asked for and four exist: each gets tile 1, and the rest of the run has no
    // effect.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(layers.at(1)->getTileAt(r, c), f.set.tiles[1].get());
    EXPECT_EQ(layers.at(2)->getTileAt(0, 0), f.set.tiles[0].get());
}

TEST(ScnReaderTest, HostileFilesFailWithAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int depth;
        SceneGeometry geometry;
        const char* message;
    };
    // Writes the given words first and the runs after them, so a case can state sizes that do not
    // match what follows.
    auto file = [](std::initializer_list<std::int32_t> words, std::vector<std::array<int, 4>> runs = {}) {
        ScnBytes b;
        for (auto w : words) b.i32(w);
        for (auto& r : runs) b.run(r[0], r[1], r[2], r[3]);
        return b.bytes;
    };
    // Each case breaks one rule. Two sizes make 8 bytes where depth 3 needs 12, and a block of 4
    // cannot hold its 8-byte head. In the case of 0 columns the product is 0, so each side has to
    // be checked on its own. Five layers of 4194304 cells make 20971520, above the scene's limit.
    const Case cases[] = {
        {"zero tile width", file({8, 1, 0}), 1, {64, 64, 0, 32}, "tile size 0 x 32"},
        {"zero tile height without a file", {}, 0, {64, 64, 32, 0}, "tile size 32 x 0"},
        {"sizes past the end", file({8, 8}), 3, {64, 64, 32, 32}, "block sizes"},
        {"block longer than the file", file({64, 1, 0}, {{0, 5, 0, 1}}), 1, {64, 64, 32, 32}, "inside a layer block"},
        {"block shorter than its head", file({4, 1, 0}), 1, {64, 64, 32, 32}, "has size 4"},
        {"negative block size", file({-8, 1, 0}), 1, {64, 64, 32, 32}, "has size -8"},
        {"huge block size", file({0x7FFFFFFF, 1, 0}), 1, {64, 64, 32, 32}, "inside a layer block"},
        {"negative layer count", file({}), -1, {64, 64, 32, 32}, "negative layer count"},
        // The cells of a damaged scene size are refused before any layer is sized by them.
        {"cells without end", file({8, 1, 0}), 1, {2000000000, 2000000000, 1, 1},
         "scene size 2000000000 x 2000000000 in tiles of 1 x 1 makes 2000000000 x 2000000000 cells, more than the "
         "4194304 a layer may have"},
        {"one endless row without a file", {}, 0, {2000000000, 1, 1, 1}, "makes 2000000000 x 1 cells"},
        {"endless rows of no column", file({8, 1, 0}), 1, {0, 2000000000, 1, 1}, "makes 0 x 2000000000 cells"},
        {"more layers of the largest size than a scene may have", file({8, 8, 8, 8, 8}), 5, {2048, 2048, 1, 1},
         "5 tile layers of 4194304 cells make more than the 16777216 cells a scene may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<Tile*> animated;
        // The case's name decides whether a null pointer is passed, so renaming a case can change
        // what it tests. An empty byte vector would be a different input.
        const bool noFile = std::string(c.name).find("without a file") != std::string::npos;
        try {
            f.read(noFile ? nullptr : &c.bytes, c.depth, c.geometry, animated);
            ADD_FAILURE() << "no error";
        } catch (const ScnError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("assets/data/scene-3.scn"), std::string::npos) << what;
            // The path alone is not enough: the message must also state the cause, so that a case
            // cannot pass by failing for another reason.
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(ScnReaderTest, TheLargestSceneHasMaxCellsCells) {
    EXPECT_NO_THROW(SceneGeometry({2048, 2048, 1, 1}).check("scene.scn"));
    // 65567 / 32 rounds down to 2048, so the 31 extra pixels add no cells and the size is exactly
    // at the limit.
    EXPECT_NO_THROW(SceneGeometry({65536 + 31, 65536 + 31, 32, 32}).check("scene.scn"));
    // One more column gives 2049 x 2048 = 4196352 cells, above 4194304.
    EXPECT_THROW(SceneGeometry({2049, 2048, 1, 1}).check("scene.scn"), ScnError);
    // No cells at all, yet refused, because one side alone is over the limit.
    EXPECT_THROW(SceneGeometry({4194305, 0, 1, 1}).check("scene.scn"), ScnError);
}

TEST(ScnReaderTest, RandomlyDamagedFilesNeverReadOutOfBounds) {
    // A valid file with every byte in turn replaced by hostile values: each read
    // either succeeds or ends in a ScnError (the sanitizers watch the rest).
    ScnBytes b;
    b.i32(8 + 8 * 3);
    b.i32(1);
    b.i32(0);
    b.run(-2, 5, 2, 3);
    b.run(0, 5, 1, 5);
    // Even undamaged, this file goes to the edges: tile 7 is past the tileset's four slots, and
    // the runs ask for 10 cells where 3 x 2 are available.
    b.run(0, 5, 7, 2);
    // 36 bytes with four values each make 144 reads, the same on each run of the test.
    for (std::size_t i = 0; i < b.bytes.size(); ++i)
        for (std::uint8_t v : {0x00, 0x7F, 0x80, 0xFF}) {
            // A new fixture for each read, so that one damaged file cannot affect the next.
            Fixture f;
            auto bytes = b.bytes;
            bytes[i] = v;
            std::vector<Tile*> animated;
            try {
                auto layers = f.read(&bytes, 1, {96, 64, 32, 32}, animated);
                // 64 / 32 gives two rows. Damage to the file must not make a layer larger than the
                // geometry allows.
                for (auto& [id, l] : layers) EXPECT_LE(l->rows.size(), 2u);
            } catch (const ScnError&) {
            }
        }
}
