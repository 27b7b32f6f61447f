// Joints, animated tiles and autotiles: from the JSON sources through the
// builder into the data files, and back through the engine's own readers.
#include "content/AutotileLayout.h"
#include "content/ContentBuilder.h"
#include "content/DataCompiler.h"
#include "content/SourceError.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "support/MemoryAssets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// One rectangle fills the whole canvas, so a tile cut from anywhere in the picture holds drawn
// pixels; the tests care about the picture's size, not its look.
std::string svg(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"#336699\"/></svg>";
}

// A small game: a tileset of 8 x 8 tiles (0 still, 1 animated, 2 an
// autotile, 3 an animated autotile), a scene with a tile layer and joints of
// every kind between its placed actors.
class TileGame {
public:
    // The picture sizes follow from the tile size of 8 x 8. The water has two durations, so two
    // frames of one tile: 16 x 8. The wall is an autotile with one frame of 2 x 3 tiles: 16 x 24.
    // The lava is an autotile with two such frames side by side: 32 x 24. The rows use "." for an
    // empty cell, which has no entry in the legend. Change a size, a duration or a row here and
    // the counts in the tests change with it.
    TileGame() {
        files_ = {
            {"game.json", R"({"autotileFormats": [{"id": 1, "name": "Walls"}],
                              "atlases": [{"id": 0, "name": "All", "allScenes": true, "members": "all"}]})"},
            {"resources/tiles.json", R"({"tilesets": [{"id": 3001, "name": "Ground", "image": "sheet.svg",
                "tileWidth": 8, "tileHeight": 8, "across": 4, "down": 1, "solid": [2],
                "tiles": [{"tile": 1, "image": "water.svg", "durations": [100, 250]},
                          {"tile": 2, "image": "wall.svg", "autotile": 1, "merge": [2, 0]},
                          {"tile": 3, "image": "lava.svg", "autotile": 1, "durations": [50, 50]}]}]})"},
            {"resources/art.json", R"({"sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "dot.svg"}]}],
                "actorTypes": [{"id": 12, "name": "Ball", "sprite": 1001}]})"},
            {"scenes/yard.json", R"({"id": 1, "name": "Yard", "width": 48, "height": 40, "tileWidth": 8, "tileHeight": 8,
                "layers": [{"name": "main", "tiles": {"tileset": 3001,
                    "legend": {"a": 0, "w": 1, "#": 2, "l": 3},
                    "rows": ["###..w", "###.ww", "###..#", "a.l...", "......"]}}],
                "actors": [{"type": 12, "layer": "main", "x": 0, "y": 0},
                           {"type": 12, "layer": "main", "x": 20, "y": 0},
                           {"type": 12, "layer": "main", "x": 40, "y": 0}],
                "joints": [
                    {"kind": "stick", "actors": [0, 1], "damping": 0.5, "frequency": 4},
                    {"id": 7, "name": "Pivot", "kind": "hinge", "actors": [1, 2], "collide": true, "limit": true,
                     "motor": true, "lower": -0.5, "upper": 0.75, "torque": 30, "speed": 2},
                    {"kind": "sliding", "actors": [2, 0], "limit": true, "lower": -3, "upper": 5, "force": 12,
                     "speed": -1, "axis": [0, 1]}]})"},
            {"graphics/sheet.svg", svg(32, 8)},
            {"graphics/water.svg", svg(16, 8)},
            {"graphics/wall.svg", svg(16, 24)},
            {"graphics/lava.svg", svg(32, 24)},
            {"graphics/dot.svg", svg(8, 8)},
        };
    }
    // Replaces the source of that name or adds a new one. It changes the text held in memory, so
    // it has an effect on builds that come after it.
    void set(const std::string& file, const std::string& text) { files_[file] = text; }

    fs::path content() const { return dir_.path() / "content"; }
    fs::path out() const { return dir_.path() / "out"; }

    // The content directory is emptied first, so that a second build sees just the sources now in
    // files_ and no leftovers. Errors in the sources come out of here as exceptions.
    void build() {
        fs::remove_all(content());
        for (auto& [name, text] : files_) dir_.write("content/" + name, text);
        tools::ContentBuilder({content().string(), out().string()}).build();
    }

    // Every built data file and image, served as the engine's assets.
    void serve(test::MemoryAssets& assets) const {
        // The walk starts in out/assets but the names are made relative to out, so they keep their
        // "assets/" prefix; generic_string gives forward slashes on every platform.
        for (const auto& e : fs::recursive_directory_iterator(out() / "assets")) {
            if (!e.is_regular_file()) continue;
            std::string rel = e.path().lexically_relative(out()).generic_string();
            if (e.path().extension() == ".png") {
                auto image = platform::display::BitmapData::loadPNG(e.path().string());
                // A failed ASSERT_TRUE returns from serve alone: the calling test goes on with the
                // assets added so far.
                ASSERT_TRUE(image) << rel;
                assets.addImage(rel, *image);
            } else if (e.path().extension() == ".mbs" || e.path().extension() == ".scn") {
                // Binary mode matters: a text mode stream may translate line ends on some
                // platforms and so alter the bytes.
                std::ifstream in(e.path(), std::ios::binary);
                assets.addBytes(rel, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                               std::istreambuf_iterator<char>()));
            }
        }
    }

private:
    testing_support::TempDir dir_;
    // Source text by path below the content directory, such as "scenes/yard.json"; build puts the
    // "content/" in front.
    std::map<std::string, std::string> files_;
};

// The engine keeps what it loads in static state, which outlives a test and would leak into the
// next one run in the same process.
void resetAll() {
    Data::resetStatics();
    GameModel::resetStatics();
    Animation::resetStatics();
    Font::resetStatics();
}

// Resets on both sides of the test: before it, against state left by other tests, and after it, so
// that none is left behind. TearDown also runs when an ASSERT ends the test body early, and by
// then the body's local variables are gone.
struct EngineReadBack : ::testing::Test {
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
};

} // namespace

// The same game passes through the whole chain: sources, builder, files, memory assets, engine.
// Data::load has to come before the scene is loaded, since the scene's cells are compared by
// pointer with the tiles of the loaded tileset.
TEST_F(EngineReadBack, JointsAnimatedTilesAndAutotilesLoadAsTheSourcesSay) {
    TileGame game;
    game.build();
    test::MemoryAssets assets;
    game.serve(assets);

    Data::load(assets);
    auto format = GameModel::get().autotileFormats.at(1);
    EXPECT_EQ(format->name, "Walls");
    // The length stored in the built data must equal the number of distinct piece sets the tools
    // know, because a cell's stored variant is an index into an array of that length.
    EXPECT_EQ(format->autotileArrayLength, int(tools::AutotileLayout::corners().size()));
    auto tileset = std::dynamic_pointer_cast<Tileset>(Data::get().resources.get(3001));
    ASSERT_TRUE(tileset);
    // The sheet is 4 across and 1 down, so there are four tiles, although the source describes
    // just three of them; tile 0 comes from the sheet alone.
    ASSERT_EQ(tileset->tiles.size(), 4u);
    const Tile& still = *tileset->tiles[0];
    const Tile& water = *tileset->tiles[1];
    const Tile& wall = *tileset->tiles[2];
    const Tile& lava = *tileset->tiles[3];
    // A tile without durations in its source still gets one frame time.
    EXPECT_EQ(still.durations.size(), 1u);
    EXPECT_EQ(water.durations, (std::vector<int>{100, 250}));
    EXPECT_TRUE(water.data) << "the animated tile's own frames are loaded";
    EXPECT_EQ(wall.autotileFormat, format);
    EXPECT_EQ(wall.collisionID, 0);
    ASSERT_TRUE(wall.autotileMergeSet);
    EXPECT_EQ(wall.autotileMergeSet->size(), 2u);
    ASSERT_EQ(wall.autotiles.size(), std::size_t(format->autotileArrayLength));
    for (const auto& variant : wall.autotiles) EXPECT_TRUE(variant->data) << "every variant is cut from the image";
    EXPECT_EQ(lava.durations, (std::vector<int>{50, 50}));
    EXPECT_EQ(lava.autotileFormat, format);

    Scene scene(1, "Yard");
    scene.load();

    // Joints: every kind with its values, between the placed actors.
    ASSERT_EQ(scene.joints.size(), 3u);
    // Joints are looked up by id. The hinge brings its own, 7; the other two have none in the
    // source and are found under their place in the list, 0 for the stick and 2 for the sliding
    // joint.
    const JointDef& stick = scene.joints.at(0);
    EXPECT_EQ(stick.kind, JointDef::Kind::STICK);
    // The actors of a joint are places in the scene's list of actors, counted from 0.
    EXPECT_EQ(stick.actor1, 0);
    EXPECT_EQ(stick.actor2, 1);
    EXPECT_FLOAT_EQ(stick.dampingRatio, 0.5);
    EXPECT_FLOAT_EQ(stick.frequencyHz, 4);
    const JointDef& hinge = scene.joints.at(7);
    EXPECT_EQ(hinge.kind, JointDef::Kind::HINGE);
    EXPECT_EQ(hinge.name, "Pivot");
    EXPECT_TRUE(hinge.collideConnected);
    EXPECT_TRUE(hinge.enableLimit);
    EXPECT_TRUE(hinge.enableMotor);
    EXPECT_FLOAT_EQ(hinge.lower, -0.5);
    EXPECT_FLOAT_EQ(hinge.upper, 0.75);
    EXPECT_FLOAT_EQ(hinge.maxMotorTorque, 30);
    EXPECT_FLOAT_EQ(hinge.motorSpeed, 2);
    const JointDef& sliding = scene.joints.at(2);
    EXPECT_EQ(sliding.kind, JointDef::Kind::SLIDING);
    // The source names the actors as [2, 0], so this also shows that their order is kept and not
    // sorted.
    EXPECT_EQ(sliding.actor1, 2);
    EXPECT_EQ(sliding.actor2, 0);
    EXPECT_FLOAT_EQ(sliding.maxMotorForce, 12);
    EXPECT_FLOAT_EQ(sliding.motorSpeed, -1);
    // An axis of [0, 1] has two different parts, so swapped coordinates would be noticed.
    EXPECT_FLOAT_EQ(sliding.axisX, 0);
    EXPECT_FLOAT_EQ(sliding.axisY, 1);

    // Tiles: the animated ones are listed once, and every autotile cell shows
    // the variant the engine itself gives it from its neighbours.
    auto* layer = dynamic_cast<Layer*>(scene.layers.begin()->second.get());
    ASSERT_TRUE(layer && layer->tiles);
    TileLayer& tiles = *layer->tiles;
    // 48 / 8 gives 6 columns and 40 / 8 gives 5 rows.
    ASSERT_EQ(tiles.numCols, 6);
    ASSERT_EQ(tiles.numRows, 5);
    // Three cells hold the water and one the lava, yet each tile appears once in the list.
    EXPECT_EQ(scene.animatedTiles, (std::vector<Tile*>{tileset->tiles[1].get(), tileset->tiles[3].get()}));
    EXPECT_EQ(tiles.getTileAt(0, 0), tileset->tiles[2].get());
    // The row comes first, then the column: row 3 is "a.l...", so column 0 is tile 0 and column 1
    // is empty.
    EXPECT_EQ(tiles.getTileAt(3, 0), tileset->tiles[0].get());
    EXPECT_EQ(tiles.getTileAt(3, 1), nullptr);
    EXPECT_TRUE(tiles.grid && tiles.grid->getTile(0, 0)) << "the wall is solid";
    int autotiled = 0;
    std::set<int> seen;
    for (int r = 0; r < tiles.numRows; ++r) {
        for (int c = 0; c < tiles.numCols; ++c) {
            Tile* t = tiles.getTileAt(r, c);
            // Variant 0 is also a real one, the fill, so a stored 0 does not tell whether a cell
            // is an autotile; the tile itself has to be asked.
            if (!t || !t->autotileFormat) {
                EXPECT_EQ(tiles.autotileData[std::size_t(r)][std::size_t(c)], 0) << r << "," << c;
                continue;
            }
            ++autotiled;
            // The builder's value is copied before updateAutotile, which writes the engine's own
            // result into the same cell. Without the copy the check would compare the engine with
            // itself.
            const int stored = tiles.autotileData[std::size_t(r)][std::size_t(c)];
            seen.insert(stored);
            tiles.updateAutotile(r, c);
            EXPECT_EQ(stored, tiles.autotileData[std::size_t(r)][std::size_t(c)]) << "cell " << r << "," << c;
        }
    }
    // Ten wall cells (3 + 3 + 4 in the first three rows) and one lava cell.
    EXPECT_EQ(autotiled, 11);
    EXPECT_GE(seen.size(), 6u) << "corners, edges, fill and a lone cell differ";
    // Unloaded while the resources it uses are still there; the fixture drops those afterwards.
    scene.unload();
}

// A piece is a quarter of a tile, named by column and row in the 2 x 3 tile image, which is thus 4
// pieces wide and 6 high. With tiles of 8 x 8, piece {3, 5} starts at pixel (12, 20). The quarters
// of q run top left, top right, bottom left, bottom right.
TEST(AutotileLayout, PiecesFollowTheNeighbours) {
    using tools::AutotileLayout;
    using Q = std::array<int, 2>;
    // No neighbour differs: every quarter is fill.
    auto fill = AutotileLayout::cornersFor(0);
    EXPECT_EQ(fill.q[0], (Q{1, 3}));
    EXPECT_EQ(fill.q[3], (Q{2, 4}));
    // A lone tile: outer corners all round.
    auto lone = AutotileLayout::cornersFor(255);
    EXPECT_EQ(lone.q, (std::array<Q, 4>{Q{0, 2}, Q{3, 2}, Q{0, 5}, Q{3, 5}}));
    // Only the top-left diagonal differs: an inner corner there, fill elsewhere.
    auto inner = AutotileLayout::cornersFor(1);
    EXPECT_EQ(inner.q[0], (Q{2, 0}));
    EXPECT_EQ(inner.q[1], fill.q[1]);
    // The top differs: top edges above, whatever the diagonals say.
    auto top = AutotileLayout::cornersFor(32 | 1 | 2);
    // The flags 1 and 2 for the upper diagonals are set as well, yet the edge pieces win over the
    // inner corners.
    EXPECT_EQ(top.q[0], (Q{1, 2}));
    EXPECT_EQ(top.q[1], (Q{2, 2}));
    EXPECT_EQ(top.q[2], fill.q[2]);

    // 47 distinct pieces sets; each flag value names one, the first use first.
    EXPECT_EQ(AutotileLayout::corners().size(), 47u);
    EXPECT_EQ(AutotileLayout::variants()[0], 0);
    // Goes through all 256 combinations of the eight neighbour flags. It compares the pieces, not
    // the indices, so it holds whatever order the sets are in.
    for (int f = 0; f < 256; ++f)
        EXPECT_EQ(AutotileLayout::corners()[std::size_t(AutotileLayout::variants()[std::size_t(f)])],
                  AutotileLayout::cornersFor(f));
}

// A flag is set where a neighbour differs: 1 above left, 2 above right, 4 below right, 16 left, 32
// above, 64 right, 128 below. Neighbours outside the layer set none. The arguments after the grid
// are columns, rows, then the cell's row and column.
TEST(DataCompiler, AutotileVariantsLookAtNeighboursInsideTheLayer) {
    using tools::AutotileLayout;
    using tools::DataCompiler;
    // 4 x 3 cells: a 2 x 2 block of tile 5 in the top-left corner, tile 6 beside it.
    const std::vector<int> grid = {5, 5, 6, -1,
                                   5, 5, -1, -1,
                                   -1, -1, -1, 5};
    // Turns expected flags into a variant, so the checks do not depend on how the variants are
    // numbered.
    auto variant = [&](int flags) { return AutotileLayout::variants()[std::size_t(flags)]; };
    // Top-left cell: the border continues it; right-below neighbours are the same.
    EXPECT_EQ(DataCompiler::autotileVariant(grid, 4, 3, 0, 0), variant(0));
    // Top-right cell of the block: 6 on its right, nothing below-right.
    EXPECT_EQ(DataCompiler::autotileVariant(grid, 4, 3, 0, 1), variant(64 | 4));
    // Bottom-left: empty below, below-right and (inside the layer) below-left is past the border.
    EXPECT_EQ(DataCompiler::autotileVariant(grid, 4, 3, 1, 0), variant(128 | 4));
    // The lone cell in the bottom-right corner: its inside neighbours all differ.
    EXPECT_EQ(DataCompiler::autotileVariant(grid, 4, 3, 2, 3), variant(1 | 16 | 32));
}

TEST(ContentBuilder, TileImagesOfTheWrongSizeNameTheirSource) {
    TileGame game;
    // One frame of 2 x 3 tiles of 8 x 8 needs 16 x 24 pixels.
    game.set("graphics/wall.svg", svg(16, 16));  // two rows short of the layout
    try {
        game.build();
        // Reached when the build accepts the picture. FAIL returns from the test and throws
        // nothing, so the catch below does not see it.
        FAIL() << "no error";
    } catch (const tools::SourceError& e) {
        EXPECT_EQ(e.file(), "content/resources/tiles.json");
        // The 1 is the place in the list of tiles, not the tile's number: the wall is tile 2 but
        // the second entry. The error points at the JSON that names the picture, not at the
        // picture.
        EXPECT_EQ(e.path(), "/tilesets/0/tiles/1/image");
        EXPECT_NE(std::string(e.what()).find("1 frame(s) of 2 x 3 tiles of 8 x 8"), std::string::npos) << e.what();
    }
}
