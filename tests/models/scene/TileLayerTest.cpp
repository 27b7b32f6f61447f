/*
 * Checks how a tile layer picks autotile variants, places the cells a camera position shows,
 * mounts its terrain mask as an actor, and finds the source rectangle behind a drawn tile. A
 * typical test builds a Tileset, pushes Tiles that point back to it, puts raw pointers to them
 * into a TileLayer, then draws and reads the layer's tilemaps. The tileset owns the tiles, so it
 * is declared before the layer and outlives it. Screen size and scale are static engine state, so
 * tests that change them put them back, either by hand or through the destructor of AutotileScene.
 */
#include "models/scene/TileLayer.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/scene/Autotile.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Tile.h"
#include "models/scene/Tileset.h"
#include "models/resource/Resource.h"
#include "platform/display/Tilemap.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "support/DataInMemory.h"

using namespace velmora;

namespace {

// A format whose 256 flag sets each have their own variant, so a cell's variant is its flags.
std::shared_ptr<AutotileFormat> everyFlagOwnVariant() {
    std::vector<std::shared_ptr<Corners>> corners;
    // A new Corners object is made on each pass although the points are equal: AutotileFormat
    // tells variants apart by object, not by contents, so one shared object would fold the 256
    // flag sets into a single variant.
    for (int i = 0; i < 256; ++i) corners.push_back(std::make_shared<Corners>(Corners::Point{}, Corners::Point{}, Corners::Point{}, Corners::Point{}));
    return std::make_shared<AutotileFormat>("all", 1, 1, 1, corners);
}

}  // namespace

TEST(TileLayerTest, AutotileVariantsNameTheDirectionsWhereTheTileStops) {
    Tileset set(5, 0, "Ground", 2, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, everyFlagOwnVariant(), std::nullopt, &set));
    set.tiles.push_back(std::make_unique<Tile>(1, -1, "", 1, std::vector<int>{100}, nullptr, std::nullopt, &set));
    Tile* wall = set.tiles[0].get();
    // This test loads no image, so the wall gets one autotile entry by hand. The variants checked
    // below go up to 128, but they are only compared as numbers and nothing is drawn from them.
    wall->autotiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, nullptr, std::nullopt, &set));
    TileLayer layer(1, 32, 32, 3, 3);
    // Cell (0, 0) is set while its neighbours are still empty, so it ends at 0 only because
    // setting a cell also recomputes the variants of the cells around it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) layer.setTileAt(r, c, wall);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(layer.autotileData[r][c], 0);  // the border counts as continuing
    // Only the middle tile changes, so a neighbour gains just the one flag that points at the
    // centre. As a variant equals its flag set in this format, the expected numbers are single
    // bits.
    layer.setTileAt(1, 1, set.tiles[1].get());
    EXPECT_EQ(layer.autotileData[0][0], 4);    // the corner toward the centre (bottom right)
    EXPECT_EQ(layer.autotileData[0][1], 128);  // the side toward the centre (bottom)
    EXPECT_EQ(layer.autotileData[1][2], 16);   // left
    EXPECT_EQ(layer.autotileData[1][1], 0);    // a plain tile has no variant
    layer.setTileAt(5, 5, wall);               // outside: ignored
    EXPECT_EQ(layer.getTileAt(5, 5), nullptr);
    EXPECT_EQ(layer.getTileAt(-1, 0), nullptr);
}

TEST(TileLayerTest, DrawShowsOnlyTheCellsOnScreen) {
    const int keepW = Engine::screenWidth, keepH = Engine::screenHeight;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    Tileset set(5, 0, "Ground", 1, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, nullptr, std::nullopt, &set));
    // One 32 x 32 tile with a one-pixel border makes a 34 x 34 image, so the tile's rectangle
    // starts at (1, 1). sheetMap ties tile ID 0 to the index that addRect returns.
    set.flTileset = std::make_shared<platform::display::Tileset>(std::make_shared<platform::display::BitmapData>(34, 34));
    set.sheetMap[0] = set.flTileset->addRect({1, 1, 32, 32});
    TileLayer layer(1, 32, 32, 100, 100);
    layer.draw(0, 0);
    EXPECT_TRUE(layer.tilemaps.empty());  // nothing set yet
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c) layer.setTileAt(r, c, set.tiles[0].get(), false);
    layer.draw(640, 0);
    ASSERT_EQ(layer.tilemaps.size(), 1u);
    // This reference is read again after later draws and after clear(), so the layer has to keep
    // the same map object and refill or empty it.
    auto& map = *layer.tilemaps.begin()->second;
    EXPECT_EQ(map.numTiles(), 22 * 17);  // 20 + 2 columns, 15 + 2 rows
    // Tiles are placed in layer coordinates, not relative to the camera: the first column shown is
    // 640 / 32 = 20, and its tile sits at 20 * 32 times the scale.
    EXPECT_EQ(map.getTileAt(0)->x, 20 * 32 * Engine::SCALE);
    layer.draw(640, 0);  // a redraw replaces, never adds
    EXPECT_EQ(map.numTiles(), 22 * 17);
    // The same cells on screen need no redraw; other cells, or a cell set since, do.
    EXPECT_TRUE(layer.drawnAt(640, 0));
    // What counts is the first column and row on screen: 671 / 32 is still column 20 and 31 / 32
    // is still row 0, while 672 / 32 in the next check gives column 21.
    EXPECT_TRUE(layer.drawnAt(640 + 31, 31));
    EXPECT_FALSE(layer.drawnAt(640 + 32, 0));
    EXPECT_FALSE(layer.drawnAt(640, 32));
    // Cell (0, 0) is off screen at x 640, yet setting it still makes drawnAt false: a change
    // anywhere in the layer asks for a redraw.
    layer.setTileAt(0, 0, nullptr);
    EXPECT_FALSE(layer.drawnAt(640, 0));
    layer.draw(640, 0);
    EXPECT_TRUE(layer.drawnAt(640, 0));
    layer.draw(0, 0);  // the emptied cell is on screen: one tile fewer, the others in their places
    EXPECT_EQ(map.numTiles(), 22 * 17 - 1);
    // Tiles are added row by row. Row 0 now gives columns 1 to 21 as indexes 0 to 20, so index 21
    // is column 0 of row 1.
    EXPECT_EQ(map.getTileAt(0)->x, 32 * Engine::SCALE);
    EXPECT_EQ(map.getTileAt(21)->x, 0);
    EXPECT_EQ(map.getTileAt(21)->y, 32 * Engine::SCALE);
    layer.clear();
    EXPECT_EQ(map.numTiles(), 0);
    Engine::screenWidth = keepW;
    Engine::screenHeight = keepH;
}

TEST(TileLayerTest, MountGridMakesOneBodilessTerrainActorUntilUnmounted) {
    TileLayer layer(1, 32, 32, 4, 2);
    Group terrain(1, "Terrain");
    layer.mountGrid(nullptr, &terrain);  // no grid: nothing
    EXPECT_EQ(layer.gridActor, nullptr);
    EXPECT_TRUE(terrain.list.empty());

    layer.grid = std::make_shared<Grid>(128, 64, 32, 32);
    // The physics mode expected below depends on physics being on, so the test stops here if the
    // flag is set.
    ASSERT_FALSE(Engine::NO_PHYSICS);
    layer.mountGrid(nullptr, &terrain);
    // Held weakly so that the test does not keep the actor alive itself; expired() after the
    // unmount then proves that no strong reference is left.
    std::weak_ptr<Actor> actor = layer.gridActor;
    ASSERT_FALSE(actor.expired());
    // With a physics world the actor is in normal physics, yet a mask never gets a body.
    EXPECT_EQ(actor.lock()->physicsMode, PhysicsMode::NORMAL_PHYSICS);
    EXPECT_EQ(actor.lock()->body, nullptr);
    EXPECT_EQ(actor.lock()->cacheWidth, 128);
    EXPECT_EQ(actor.lock()->cacheHeight, 64);
    layer.mountGrid(nullptr, &terrain);  // mounted already: the same actor, one membership
    EXPECT_EQ(layer.gridActor, actor.lock());
    EXPECT_EQ(terrain.list, std::vector<Actor*>{actor.lock().get()});

    // The group lists raw pointers, so unmounting must take the actor out of the list as well as
    // release it, or the list would point at a destroyed actor.
    layer.unmountGrid(&terrain);
    EXPECT_TRUE(actor.expired());
    EXPECT_TRUE(terrain.list.empty());
    EXPECT_TRUE(layer.grid) << "the grid stays with the layer";
    // The grid lives on after its actor, so it must not keep a link to it.
    EXPECT_EQ(layer.grid->parent, nullptr);
}

namespace {

// A scene of 320 x 240 at scale 1, an active atlas 1 and images from memory.
struct AutotileScene {
    // These initialisers run before the constructor body, so they hold the sizes from before the
    // scene changes them.
    int keepW = Engine::screenWidth, keepH = Engine::screenHeight, keepSW = Engine::sceneWidth,
        keepSH = Engine::sceneHeight;
    test::MemoryAssets assets;
    // The four points name the source quarter for the top left, top right, bottom left and bottom
    // right of a tile, so `inner` leaves the tile's quarters where they are.
    std::shared_ptr<Corners> inner = std::make_shared<Corners>(Corners::Point(0, 0), Corners::Point(1, 0),
                                                               Corners::Point(0, 1), Corners::Point(1, 1));
    // Here a quarter comes from the diagonally opposite one: the top left is taken from (1, 1) and
    // the bottom right from (0, 0).
    std::shared_ptr<Corners> edge = std::make_shared<Corners>(Corners::Point(1, 1), Corners::Point(0, 1),
                                                              Corners::Point(1, 0), Corners::Point(0, 0));
    AutotileScene() {
        Engine::screenWidth = 320;
        Engine::screenHeight = 240;
        Engine::sceneWidth = 320;
        Engine::sceneHeight = 240;
        velmora::testing::dataWith({}, assets);
        velmora::testing::gameWithAtlases({{1, true}});
        assets.addImage("assets/graphics/1x/tileset-5.png", platform::display::BitmapData(32, 32, true, 0xFF0000FF));
        // Two frames of a 1 x 1 block of 32 x 32.
        assets.addImage("assets/graphics/1x/tileset-5-0.png", platform::display::BitmapData(64, 32, true, 0xFF00FF00));
    }
    // The statics are reset in the destructor body, while `assets` still exists, since members are
    // destroyed only after it. Tests declare the scene first, so their tilesets and layers are
    // gone before this runs.
    ~AutotileScene() {
        Engine::screenWidth = keepW;
        Engine::screenHeight = keepH;
        Engine::sceneWidth = keepSW;
        Engine::sceneHeight = keepSH;
        Engine::SCALE = 1;
        GameModel::resetStatics();
        Data::resetStatics();
    }
    // Flag set 255 (surrounded) uses `inner`, every other one `edge`.
    std::shared_ptr<AutotileFormat> format() {
        std::vector<std::shared_ptr<Corners>> corners(256, edge);
        corners[255] = inner;
        return std::make_shared<AutotileFormat>("f", 1, 1, 1, corners);
    }
    // The one display tile drawn, and the tile set it uses.
    static std::pair<const platform::display::Tileset*, int> shown(const TileLayer& layer) {
        for (const auto& [tileset, map] : layer.tilemaps)
            if (map->numTiles() > 0) return {tileset, map->tiles()[0]->id};
        return {nullptr, -1};
    }
};

}  // namespace

TEST(TileLayerTest, AnAnimatedAutotileShowsItsOwnFrameAndIsDecodedOncePerLoad) {
    AutotileScene scene;
    Tileset set(5, 1, "Ground", 1, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100, 100}, scene.format(), std::nullopt, &set));
    set.loadGraphics();
    // The count covers the tile's construction, loadGraphics and both variants together, so the
    // strip must be decoded once and shared.
    EXPECT_EQ(scene.assets.requests["assets/graphics/1x/tileset-5-0.png"], 1);
    Tile* wall = set.tiles[0].get();
    ASSERT_EQ(wall->autotiles.size(), 2u);

    TileLayer layer(1, 32, 32, 4, 4);
    layer.setTileAt(1, 1, wall);  // alone: every neighbour differs, the edge variant
    const int variant = layer.autotileData[1][1];
    const platform::display::Tileset* strip = wall->autotiles[static_cast<size_t>(variant)]->data.get();
    ASSERT_TRUE(strip);
    layer.draw(0, 0);
    EXPECT_EQ(AutotileScene::shown(layer), std::make_pair(strip, 0));
    // Ten updates reach exactly 100, which does not yet pass the first duration; the eleventh
    // turns the frame. The variant's strip stays the same and only the id drawn moves on.
    for (int i = 0; i < 11; ++i) wall->update(10);  // 110 ms > 100
    ASSERT_EQ(wall->currFrame, 1);
    layer.draw(0, 0);
    EXPECT_EQ(AutotileScene::shown(layer), std::make_pair(strip, 1));

    // A full reload decodes it once more, not once per variant.
    scene.assets.requests.clear();
    set.reloadGraphics(-1);
    EXPECT_EQ(scene.assets.requests["assets/graphics/1x/tileset-5-0.png"], 1);
}

TEST(TileLayerTest, AStoredVariantBeyondTheListDrawsTheDefaultVariant) {
    AutotileScene scene;
    Tileset set(5, 1, "Ground", 1, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, scene.format(), std::nullopt, &set));
    Tile* wall = set.tiles[0].get();
    // The default has to differ from 0 here, or a fallback to the first variant would pass the
    // checks below just as well.
    ASSERT_EQ(wall->autotileFormat->defaultAnimationIndex, 1);
    TileLayer layer(1, 32, 32, 4, 4);
    layer.setTileAt(0, 0, wall, false);
    for (int stored : {999, -5}) {
        // The list has two variants, so 999 lies past its end and -5 before its start; both must
        // lead to variant 1 without being used as an index.
        layer.autotileData[0][0] = stored;  // as a damaged scene file may store it
        layer.draw(0, 0);
        EXPECT_EQ(AutotileScene::shown(layer).first, wall->autotiles[1]->data.get()) << stored;
    }
}

TEST(TileLayerTest, UpdateScaleSizesTheTileMapsForTheNewScale) {
    AutotileScene scene;
    Tileset set(5, 1, "Ground", 1, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.loadGraphics();
    TileLayer layer(1, 32, 32, 4, 4);
    layer.setTileAt(0, 0, set.tiles[0].get());
    layer.draw(0, 0);
    ASSERT_EQ(layer.tilemaps.size(), 1u);
    EXPECT_TRUE(layer.drawnAt(0, 0));
    // The scale is changed before updateScale(), which sizes the maps from it: 320 x 240 at scale
    // 2 gives 640 x 480, whatever the layer's own 128 x 128.
    Engine::SCALE = 2;
    layer.updateScale();
    const auto& map = layer.tilemaps.begin()->second;
    EXPECT_EQ(map->mapWidth(), 640);
    EXPECT_EQ(map->mapHeight(), 480);
    EXPECT_FALSE(layer.drawnAt(0, 0));  // the next draw places the tiles at the new scale
}

TEST(TileLayerTest, AFrameOutsideTheTilesetImageIsTracedAndNotDrawn) {
    AutotileScene scene;
    // Capturing starts before the tiles are made and loaded, so a message from either step is
    // caught.
    test::TraceCapture trace;
    Tileset set(5, 1, "Ground", 1, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.tiles.push_back(std::make_unique<Tile>(1, -1, "", 7, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.tiles.push_back(std::make_unique<Tile>(2, -1, "", -3, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.loadGraphics();
    EXPECT_EQ(set.sheetMap.count(0), 1u);
    EXPECT_EQ(set.sheetMap.count(1), 0u);
    EXPECT_EQ(set.sheetMap.count(2), 0u);
    EXPECT_TRUE(trace.contains("Tileset 5,Ground, tile 1: frame 7 is outside its image of 1 x 1 tiles"));
    EXPECT_TRUE(trace.contains("tile 2: frame -3"));
    TileLayer layer(1, 32, 32, 4, 4);
    // The tile without a source rectangle comes first, so a count of 1 shows that the draw skips
    // its cell and goes on to the next.
    layer.setTileAt(0, 0, set.tiles[1].get());
    layer.setTileAt(0, 1, set.tiles[0].get());
    layer.draw(0, 0);
    int drawn = 0;
    for (const auto& [tileset, map] : layer.tilemaps) drawn += map->numTiles();
    EXPECT_EQ(drawn, 1);
}

TEST(TileLayerTest, AStripShorterThanItsDurationsRepeatsItsLastFrame) {
    AutotileScene scene;
    test::TraceCapture trace;
    Tileset set(5, 1, "Ground", 1, 1, 32, 32, false, {});
    // tileset-5-0.png holds two frames; three durations.
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int>{100, 100, 100}, nullptr, std::nullopt, &set));
    Tile* t = set.tiles[0].get();
    ASSERT_TRUE(t->data);
    // There is one rectangle per duration, not per frame in the image, so currFrame may reach 2
    // and still find one. Rectangle 2 repeats frame 1, which starts at x 32.
    ASSERT_EQ(t->data->numRects(), 3);
    EXPECT_EQ(t->data->getRect(2)->x, 32);
    EXPECT_TRUE(trace.contains("its image holds 2 frame(s) of 3"));
}

// The source of each tile drawn is cached by tileset ID x 1000000 + tile ID,
// shared by the layers; a tile whose frame changed (updateSource) gets its
// source again at the next draw, which clears the mark.
TEST(TileLayerTest, DrawCachesSourcesAndRecomputesAChangedTile) {
    const int keepW = Engine::screenWidth, keepH = Engine::screenHeight;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    // The cache is static and keyed by IDs alone, so an entry left by an earlier test with the
    // same IDs could be taken for this one's.
    TileLayer::resetStatics();
    Tileset set(7, 0, "Ground", 2, 1, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 1, std::vector<int>{100}, nullptr, std::nullopt, &set));
    set.tiles.push_back(std::make_unique<Tile>(3, -1, "", 0, std::vector<int>{100, 100}, nullptr, std::nullopt, &set));
    set.flTileset = std::make_shared<platform::display::Tileset>(std::make_shared<platform::display::BitmapData>(68, 34));
    // Two padded tiles of 34 pixels lie side by side; tile 0 shows frame 1, so its rectangle
    // starts at 34 + 1 = 35.
    set.sheetMap[0] = set.flTileset->addRect({35, 1, 32, 32});
    Tile* plain = set.tiles[0].get();
    Tile* anim = set.tiles[1].get();
    anim->pixels = std::make_shared<platform::display::BitmapData>(64, 32);
    anim->data = std::make_shared<platform::display::Tileset>(anim->pixels);
    anim->data->addRect({0, 0, 32, 32});
    anim->data->addRect({32, 0, 32, 32});
    anim->currFrame = 0;
    TileLayer layer(1, 32, 32, 4, 4);
    layer.setTileAt(0, 0, plain);
    layer.setTileAt(0, 1, anim);
    layer.draw(0, 0);
    // The key uses the tile's ID, not its place in the list: the second tile has ID 3, hence
    // 7000003 below.
    ASSERT_EQ(TileLayer::cacheSource.count(7 * TileLayer::TILESET_CACHE_MULTIPLIER + 0), 1u);
    EXPECT_EQ(TileLayer::cacheSource[7000000], platform::display::Rectangle(35, 1, 32, 32)) << "from the padded image";
    EXPECT_EQ(TileLayer::cacheSource[7000003], platform::display::Rectangle(0, 0, 32, 32)) << "the tile's own frame";

    anim->currFrame = 1;
    // Tile::update sets this mark when it turns a frame; here both fields are set by hand. Without
    // the mark the draw would keep the cached rectangle of frame 0.
    anim->updateSource = true;
    layer.draw(0, 0);
    EXPECT_FALSE(anim->updateSource);
    EXPECT_EQ(TileLayer::cacheSource[7000003], platform::display::Rectangle(32, 0, 32, 32));

    // The map leads from a flag to the neighbour it stands for, as a column and row offset with y
    // growing downwards; eight entries cover the eight neighbours.
    EXPECT_EQ(TileLayer::autotileFlagPointMap.at(Autotile::CORNER_BR), platform::display::Point(1, 1));
    EXPECT_EQ(TileLayer::autotileFlagPointMap.at(Autotile::SIDE_T), platform::display::Point(0, -1));
    EXPECT_EQ(TileLayer::autotileFlagPointMap.size(), 8u);
    TileLayer::resetStatics();
    EXPECT_TRUE(TileLayer::cacheSource.empty());
    Engine::screenWidth = keepW;
    Engine::screenHeight = keepH;
}

// Autotile composition moves the scratch quarter rectangle by corner and
// frame offset.
TEST(TileLayerTest, SourceRectMovesTheScratchQuarter) {
    Tile::dummyRect.width = 16;
    Tile::dummyRect.height = 8;
    const platform::display::Rectangle& r = Tile::sourceRect(platform::display::Point(1, 2), 96);
    // The result is the shared scratch rectangle itself, so the next call overwrites it and a
    // caller must use or copy it first.
    EXPECT_EQ(&r, &Tile::dummyRect);
    // The corner counts in quarter sizes and the frame offset adds to x only: 1 * 16 + 96 = 112
    // and 2 * 8 = 16.
    EXPECT_EQ(r, platform::display::Rectangle(112, 16, 16, 8));
    Tileset set(2, 0, "T", 3, 2, 32, 32, false, {});
    set.tiles.push_back(std::make_unique<Tile>(0, -1, "", 4, std::vector<int>{100}, nullptr, std::nullopt, &set));
    const auto source = set.getImageSourceForTile(0, 32, 32);
    EXPECT_EQ(source, Tileset::temp);
    // Frame 4 with 3 across is column 1, row 1. A column or row before it adds 32 pixels plus 2 of
    // border, and the tile's own border adds 1, giving 35 both ways.
    EXPECT_EQ(source, platform::display::Rectangle(1 * 32 + 2 + 1, 1 * 32 + 2 + 1, 32, 32));
}
