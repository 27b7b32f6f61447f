// The script API's tile and layer calls on the headless engine, in both
// physics modes: tiles set over tiles leave one collision per cell, cells
// outside the grid and empty cells change nothing, the tile behind a contact
// on a cell border, and layers added, faded and scrolled at run time.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/ScrollingBitmap.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"
#include "physics/ShapeFactory.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "support/DataInMemory.h"
#include "support/EngineHarness.h"

namespace velmora {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The IDs under which the fixture files its own tileset and shape; the tests reach both through
// them.
constexpr int TILESET = 40;
constexpr int SHAPE = 5;
constexpr int PLAIN = 0, SOLID = 1, SPIKE = 2;  // tile IDs

// Runs each test once per physics mode given at the instantiation. It builds a small tileset of
// its own and files it with the running engine, which borrows it: the fixture stays the owner and
// must keep it until the engine is gone.
class ScriptTilesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        testing::EngineHarness::Options o;
        // The harness is built unstarted so that the physics mode can be set before the scene is
        // created in it.
        o.start = false;
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = GetParam();
        harness->start();
        // Tile 0 is plain, tiles 1 and 2 are solid (2 carries metadata).
        std::vector<std::unique_ptr<Tile>> tiles;
        // The second argument is the collision shape's ID; -1 means the tile has none and so never
        // collides.
        tiles.push_back(std::make_unique<Tile>(PLAIN, -1, "", 0, std::vector<int>{}, nullptr, std::nullopt, nullptr));
        tiles.push_back(std::make_unique<Tile>(SOLID, SHAPE, "", 1, std::vector<int>{}, nullptr, std::nullopt, nullptr));
        tiles.push_back(
            std::make_unique<Tile>(SPIKE, SHAPE, "spike", 2, std::vector<int>{}, nullptr, std::nullopt, nullptr));
        tileset = std::make_unique<Tileset>(TILESET, -1, "Ground", 3, 1, 32, 32, false, std::move(tiles));
        // The parent is a plain pointer back to the tileset, which can only be set once the
        // tileset exists and has taken over its tiles.
        for (auto& t : tileset->tiles) t->parent = tileset.get();
        // Filed twice, by ID for the tile calls and by name for getTilesetIDByName. Both entries
        // are lent, as the unique_ptr here keeps the ownership.
        Data::get().resources.set(TILESET, testing::lent(*tileset));
        Data::get().resourceMap.set("Ground", testing::lent(*tileset));
        // A full cell, authored in a 32 x 32 cell (physics units: 3.2 a side).
        b2PolygonShape box;
        // SetAsBox takes half sizes and a centre: 1.6 around (1.6, 1.6) covers 0 to 3.2 on both
        // axes. The shape thus starts at the cell's corner, where the tile's body is placed.
        box.SetAsBox(1.6f, 1.6f, b2Vec2(1.6f, 1.6f), 0);
        GameModel::instance->shapes[SHAPE] = {box};
        layer = engine().layers.topLayer;
        // A fatal failure in SetUp makes gtest skip the test's body, so the tests can use the
        // layer and its tiles without checking.
        ASSERT_TRUE(layer && layer->tiles);
        // Starting the scene may have set the flag; cleared, it tells only what the test itself
        // changed.
        engine().tileUpdated = false;
    }
    void TearDown() override {
        // The engine goes first because it borrows the tileset. Left to the destructor, the
        // members would go in reverse order, the tileset before the harness.
        harness.reset();
        tileset.reset();
    }
    Engine& engine() { return harness->engine(); }
    bool normalPhysics() const { return GetParam() == PhysicsMode::NORMAL_PHYSICS; }
    // Looks for a part of a line in what was traced since the start or the last clear, so a loop
    // that checks row by row has to clear the trace first.
    bool traced(const std::string& part) const {
        for (const auto& line : harness->trace.texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Solid cells of a layer's collision grid.
    static int solidCellsOf(const Layer& l) {
        const Grid* grid = l.tiles->grid.get();
        // A layer may have no grid at all, which counts as no solid cell.
        if (!grid) return 0;
        int n = 0;
        // The grid is asked by column, then row, the other way round from the script calls, which
        // take the row first.
        for (int r = 0; r < l.tiles->numRows; ++r)
            for (int c = 0; c < l.tiles->numCols; ++c) n += grid->getTile(c, r);
        return n;
    }
    int solidCells() const { return solidCellsOf(*layer); }
    // Collision objects of the cells: terrain actors (normal physics) or grid cells (simple).
    int collisions() const {
        return normalPhysics() ? static_cast<int>(harness->engine().dynamicTiles.size()) : solidCells();
    }

    std::unique_ptr<testing::EngineHarness> harness;
    std::unique_ptr<Tileset> tileset;
    Layer* layer = nullptr;
};

// The last argument gives the suffix of the test names. gtest needs a different one for each
// parameter, made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, ScriptTilesTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

TEST_P(ScriptTilesTest, ASolidCellSetTwiceKeepsOneCollision) {
    Engine& e = engine();
    // Row 1, column 2. The second call replaces one solid tile by another, and the first one's
    // collision must go with it.
    Script::setTileAt(1, 2, layer, TILESET, SOLID);
    Script::setTileAt(1, 2, layer, TILESET, SPIKE);
    EXPECT_TRUE(e.tileUpdated);
    EXPECT_EQ(Script::getTileIDAt(1, 2, layer), SPIKE);
    EXPECT_EQ(collisions(), 1);
    if (normalPhysics()) {
        // Column 2 * 32 = 64 and row 1 * 32 = 32 give the corner in pixels; the 0 at the end is
        // the layer.
        ASSERT_EQ(e.dynamicTiles.count("ID-64-32-0"), 1u) << "the key names the cell's corner and the layer";
        Actor* tile = e.dynamicTiles["ID-64-32-0"].get();
        ASSERT_TRUE(tile->getBody());
        EXPECT_EQ(tile->getBody()->GetType(), b2_staticBody);
        // The corner again, in physics units of 10 pixels: 64 / 10 = 6.4 and 32 / 10 = 3.2.
        EXPECT_FLOAT_EQ(tile->getBody()->GetPosition().x, 6.4f);
        EXPECT_FLOAT_EQ(tile->getBody()->GetPosition().y, 3.2f);
        EXPECT_EQ(tile->getGroupID(), GameModel::TERRAIN_ID);
        EXPECT_FALSE(tile->visible());
        EXPECT_EQ(e.removedDynamicTiles.size(), 1u) << "the replaced actor waits for the frame's end";
        // One frame is enough to let go of the replaced actor.
        harness->frame(16);
        EXPECT_TRUE(e.removedDynamicTiles.empty());
    } else {
        // The same cell, column first: column 2, row 1.
        EXPECT_TRUE(layer->tiles->grid->getTile(2, 1));
        EXPECT_TRUE(layer->tiles->gridActor) << "the grid stands in the scene as terrain";
    }

    // A plain tile over it takes the collision away and brings none.
    Script::setTileAt(1, 2, layer, TILESET, PLAIN);
    EXPECT_EQ(collisions(), 0);
    // The cell holds a tile although nothing collides there, so the two questions must be kept
    // apart.
    EXPECT_TRUE(Script::tileExistsAt(1, 2, layer));
    Script::removeTileAt(1, 2, layer);
    EXPECT_FALSE(Script::tileExistsAt(1, 2, layer));

    // A solid tile removed directly, without a plain one set over it first, must take its
    // collision along too.
    Script::setTileAt(0, 0, layer, TILESET, SOLID);
    EXPECT_EQ(collisions(), 1);
    Script::removeTileAt(0, 0, layer);
    EXPECT_EQ(collisions(), 0);
}

TEST_P(ScriptTilesTest, OutsideAndEmptyCellsChangeNothing) {
    Engine& e = engine();
    // The grid has 15 rows and 20 columns, so row 15 and column 20 are the first ones past its
    // end. NaN and 1e12 have no int value and must be refused before any conversion to a cell
    // index.
    struct Cell {
        double row, col;
    } outside[] = {{-1, 0}, {0, -1}, {15, 0}, {0, 20}, {NaN, 0}, {1e12, 3}};
    for (const Cell& c : outside) {
        Script::setTileAt(c.row, c.col, layer, TILESET, SOLID);
        EXPECT_FALSE(Script::tileExistsAt(c.row, c.col, layer));
        EXPECT_EQ(Script::getTileAt(c.row, c.col, layer), nullptr);
    }
    EXPECT_EQ(collisions(), 0);
    // The flag tells the engine that tiles changed, so a refused call must leave it alone.
    EXPECT_FALSE(e.tileUpdated);
    EXPECT_TRUE(traced("outside the tile grid"));

    Script::removeTileAt(3, 3, layer);
    EXPECT_FALSE(e.tileUpdated) << "an empty cell marks nothing";

    // Tiles and tilesets that do not exist are refused with a trace.
    Script::setTileAt(0, 0, layer, TILESET, 9);
    Script::setTileAt(0, 0, layer, 999, 0);
    // The traced line names both the tileset and the tile that were asked for.
    EXPECT_TRUE(traced("tileset 40 has no tile 9"));
    EXPECT_TRUE(traced("there is no tileset 999"));
    EXPECT_FALSE(Script::tileExistsAt(0, 0, layer));
    EXPECT_FALSE(e.tileUpdated);

    // A layer without tiles, or none at all.
    Script::setTileAt(0, 0, nullptr, TILESET, SOLID);
    Script::setTileAt(0, 0, e.hudLayer.get(), TILESET, SOLID);
    // Where there are no tiles to ask, the tile ID is -1, not 0, since 0 is a real tile here.
    EXPECT_EQ(Script::getTileIDAt(0, 0, e.hudLayer.get()), -1);
    EXPECT_FALSE(e.tileUpdated);
}

TEST_P(ScriptTilesTest, CellQueries) {
    // Two neighbours in row 2, one with shape and metadata and one with neither, so each query has
    // a positive and a negative case.
    Script::setTileAt(2, 3, layer, TILESET, SPIKE);
    Script::setTileAt(2, 4, layer, TILESET, PLAIN);
    EXPECT_EQ(Script::getTileColIDAt(2, 3, layer), SHAPE);
    EXPECT_EQ(Script::getTileColIDAt(2, 4, layer), -1);
    EXPECT_EQ(Script::getTileDataAt(2, 3, layer), "spike");
    // An empty cell answers with an empty string or -1 instead of failing.
    EXPECT_EQ(Script::getTileDataAt(5, 5, layer), "");
    EXPECT_EQ(Script::getTilesetIDAt(2, 3, layer), TILESET);
    EXPECT_EQ(Script::getTilesetIDAt(5, 5, layer), -1);
    EXPECT_TRUE(Script::tileCollisionAt(2, 3, layer));
    EXPECT_FALSE(Script::tileCollisionAt(2, 4, layer));
    // Without a layer the answer is true as soon as one layer has a collision in the cell.
    EXPECT_TRUE(Script::tileCollisionAt(2, 3)) << "no layer: any interactive layer";
    EXPECT_FALSE(Script::tileCollisionAt(2, 4));
    EXPECT_EQ(Script::getTileLayerAt(layer), layer->tiles.get());
    EXPECT_EQ(Script::getTilesetIDByName(Value("Ground")), TILESET);
    EXPECT_EQ(Script::getTilesetIDByName(Value("Nothing")), -1);

    // Axis 0 is x and axis 1 is y, with positions in pixels. The division by 32 rounds down: 63.9
    // is still in cell 1, 64 opens cell 2, and -1 falls in cell -1, where cutting off the fraction
    // would give 0. NaN gives 0.
    struct Row {
        int axis;
        double at;
        int cell;
    } rows[] = {{0, 63.9, 1}, {0, -1, -1}, {0, 64, 2}, {1, 31.99, 0}, {1, 32, 1}, {0, NaN, 0}};
    for (const Row& r : rows) EXPECT_EQ(Script::getTilePosition(r.axis, r.at), r.cell) << r.axis << " " << r.at;
    EXPECT_EQ(Script::getTileWidth(), 32);
    EXPECT_EQ(Script::getTileHeight(), 32);
}

TEST_P(ScriptTilesTest, TheTileAtACellBorderFollowsTheNormal) {
    // Column 1 holds the solid tile, column 2 the spike; the point lies on
    // their border x = 64 (6.4 physics units).
    Script::setTileAt(0, 1, layer, TILESET, SOLID);
    // Both tiles touch the contact point, so its position alone cannot tell which of them was hit;
    // the normal has to decide.
    Script::setTileAt(0, 2, layer, TILESET, SPIKE);
    struct Row {
        bool thisIsTile;
        double normalX;
        int tileID;
    } rows[] = {
        {false, -1, SOLID},  // pointing left: the cell on the left
        {false, 1, SPIKE},   // pointing right: the cell on the right
        {true, 1, SOLID},    // the tile is this side: the normal turns round
        {true, -1, SPIKE},
    };
    for (const Row& r : rows) {
        Collision event;
        event.thisCollidedWithTile = r.thisIsTile;
        event.otherCollidedWithTile = !r.thisIsTile;
        // The point is given in physics units, then the normal. y = 1.6 is the middle of row 0,
        // which reaches from 0 to 3.2, so only the column is in doubt.
        CollisionPoint point(6.4, 1.6, r.normalX, 0);
        // Third row: this side is the tile, so the normal 1 is turned to -1 and points left, to
        // column 1 with the solid tile.
        Tile* tile = Script::getTileForCollision(&event, &point);
        ASSERT_TRUE(tile) << r.thisIsTile << " " << r.normalX;
        EXPECT_EQ(tile->tileID, r.tileID) << r.thisIsTile << " " << r.normalX;
    }
    Collision actors;  // neither side a tile
    CollisionPoint point(6.4, 1.6, -1, 0);
    EXPECT_EQ(Script::getTileForCollision(&actors, &point), nullptr);
    Collision onTile;
    onTile.otherCollidedWithTile = true;
    // Column 2 reaches from 6.4 to 9.6, so 9.0 is well inside it and the answer is the spike's
    // metadata.
    CollisionPoint inside(9.0, 1.6, 1, 0);
    EXPECT_EQ(Script::getTileDataForCollision(&onTile, &inside), "spike");
}

// Terrain actors stand for tiles in normal physics only: these run there alone.
using ScriptDynamicTilesTest = ScriptTilesTest;
// The alias gives the same fixture a second suite name, and gtest takes parameters by suite name.
// The tests under it can therefore run in one mode while the others run in both.
INSTANTIATE_TEST_SUITE_P(NormalPhysics, ScriptDynamicTilesTest, ::testing::Values(PhysicsMode::NORMAL_PHYSICS),
                         [](const auto&) { return "Normal"; });

TEST_P(ScriptDynamicTilesTest, DynamicTilesOfNoSizeAreRefused) {
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(1, 1);
    // Refused in turn: a width of 0, a height of NaN, and a tile without any shape.
    Script::createDynamicTile({box}, 0, 0, 0, 0, 32);
    Script::createDynamicTile({box}, 0, 0, 0, 32, NaN);
    Script::createDynamicTile({}, 0, 0, 0, 32, 32);
    EXPECT_TRUE(engine().dynamicTiles.empty());
    EXPECT_TRUE(traced("createDynamicTile refused: a tile of 0 x 32 pixels"));
    Script::createDynamicTile({box}, 10, 20, 0, 32, 32);
    // Same place and layer, hence the same key: the second call must not add a second actor to the
    // table.
    Script::createDynamicTile({box}, 10, 20, 0, 32, 32);
    EXPECT_EQ(engine().dynamicTiles.size(), 1u);
    // The key holds the position as given, in pixels; 10 and 20 are not moved to a cell's corner.
    EXPECT_EQ(engine().dynamicTiles.begin()->first, "ID-10-20-0");
    // The scene's end takes them along.
    engine().switchScene(1);
    // The switch is not done within the call, so frames are run, 100 ms in steps of 16, until the
    // old scene has ended.
    harness->run(100, 16);
    EXPECT_TRUE(engine().dynamicTiles.empty());
}

// A dynamic tile's actor is its body: made in a physics world only, and only
// where the body can sit (within the physics range); otherwise refused, told,
// and nothing made or filed (it was made at the origin, filed under the
// place given, or with no physics an invisible actor with no body or place).
TEST_P(ScriptTilesTest, ADynamicTileIsMadeOnlyWhereItsBodyCanSit) {
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(1, 1);
    // The range in pixels: the largest extent in physics units times the pixels per unit.
    const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
    const struct {
        const char* name;
        double x, y;
        bool within;
    } rows[] = {{"beyond on x", 3e9, 0, false},
                {"beyond on y", 0, -range * 1.1, false},
                {"the largest double", std::numeric_limits<double>::max(), 0, false},
                {"at a cell", 64, 32, true},
                {"at the range's edge", range, -range, true}};
    for (const auto& r : rows) {
        // Without this, a refusal traced for an earlier row would satisfy the check of this one.
        harness->trace.clear();
        Script::createDynamicTile({box}, r.x, r.y, 0, 32, 32);
        // In simple physics every row is refused, also those within the range, because there is no
        // world to put a body in.
        const bool made = normalPhysics() && r.within;
        ASSERT_EQ(engine().dynamicTiles.size(), made ? 1u : 0u) << r.name;
        if (made) {
            const b2Body* body = engine().dynamicTiles.begin()->second->body;
            ASSERT_NE(body, nullptr) << r.name;
            // Compared exactly: the body must sit at the double divided by the scale and then
            // turned into a float, with no other rounding on the way.
            EXPECT_EQ(body->GetPosition().x, static_cast<float>(r.x / Engine::physicsScale)) << r.name;
            EXPECT_EQ(body->GetPosition().y, static_cast<float>(r.y / Engine::physicsScale)) << r.name;
            // Taken out again, so that the next row can expect a table of one or none.
            engine().removeDynamicTile(engine().dynamicTiles.begin()->first);
        } else {
            // The reason depends on the mode: without a physics world that is what gets traced,
            // even for a place beyond the range.
            EXPECT_TRUE(traced(normalPhysics() ? "is not within the physics range" : "the scene has no physics world"))
                << r.name;
        }
    }
}

// ---------------------------------------------------------------- layers and backgrounds

using ScriptLayersTest = ScriptTilesTest;
// Again an alias with its own parameter: the layer tests run in simple physics alone, where solid
// cells can be counted in a layer's grid.
INSTANTIATE_TEST_SUITE_P(SimplePhysics, ScriptLayersTest, ::testing::Values(PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto&) { return "Simple"; });

TEST_P(ScriptLayersTest, AddedLayersTakeTheNextIDAndPlace) {
    Engine& e = engine();
    // The number of layers in the scene is not fixed here, so the test compares with the count
    // before.
    const int before = e.master->numChildren();
    Script::addTileLayer("Added", 0);
    ASSERT_EQ(e.master->numChildren(), before + 1);
    auto* added = dynamic_cast<Layer*>(e.layers.getLayerByName("Added"));
    ASSERT_TRUE(added);
    // The new layer gets the size of the scene's grid, 20 columns by 15 rows, though the call
    // gives no size.
    EXPECT_EQ(added->tiles->numCols, 20);
    EXPECT_EQ(added->tiles->numRows, 15);
    // The second argument was the place among the layers; 0 puts it behind the others.
    EXPECT_EQ(e.master->getChildIndex(added), 0);
    ASSERT_NE(e.scene, nullptr);
    EXPECT_EQ(added->tiles->scene, e.scene) << "a layer added at run time knows its scene, as the scene's own do";
    Script::setTileAt(0, 0, added, TILESET, SOLID);
    EXPECT_TRUE(Script::tileCollisionAt(0, 0, added)) << "a layer added at run time takes tiles and their collision";
    // Counted in the added layer's own grid, which proves that the tile did not go to the
    // fixture's layer.
    EXPECT_EQ(solidCellsOf(*added), 1);

    Script::addBackgroundFromImage(std::make_shared<platform::display::BitmapData>(8, 8), true, "Sky", 0);
    ASSERT_TRUE(dynamic_cast<BackgroundLayer*>(e.layers.getLayerByName("Sky", false)));
    // An unknown background adds no layer and is traced.
    Script::addBackground("No such background", "Never", 0);
    EXPECT_FALSE(e.layers.getLayerByName("Never", false));
    EXPECT_TRUE(traced("there is no image background \"No such background\""));

    EXPECT_EQ(Script::getTopLayer(), e.layers.topLayer->ID);
    // The background was added at place 0 too, and later, yet the bottom layer is still the tile
    // layer.
    EXPECT_EQ(Script::getBottomLayer(), added->ID);
}

TEST_P(ScriptLayersTest, ShowHideFadeAndOpacity) {
    Script::hideTileLayer(layer);
    // Opacity is told in percent, 0 to 100, while alpha runs from 0 to 1.
    EXPECT_EQ(Script::getTileLayerOpacity(layer), 0);
    Script::fadeTileLayerTo(layer, 1, 1);
    harness->run(500, 10);
    // Half of a 1 s fade from 0 to 1 gives 50. A frame of 10 ms moves it by 1, so the tolerance
    // allows for two frames.
    EXPECT_NEAR(Script::getTileLayerOpacity(layer), 50, 2);
    Script::showTileLayer(layer);
    EXPECT_EQ(layer->alpha(), 1);
    // Showing the layer sets the alpha to 1 but does not stop the fade, whose next step, at about
    // 0.51, writes over it.
    harness->frame(10);
    EXPECT_LT(layer->alpha(), 1) << "a running fade keeps moving the alpha";
    // A second fade restarts the same tween from where the alpha is.
    const double from = layer->alpha();
    Script::fadeTileLayerTo(layer, 0, 1);
    harness->run(500, 10);
    // Halfway from the start value to 0 is half the start value. Had the first fade gone on as
    // well, the alpha would be pulled towards 1.
    EXPECT_NEAR(layer->alpha(), from / 2, 0.03);
    Script::fadeTileLayerTo(layer, 0.3, 0);
    // A fade of no duration has reached its target after a few frames.
    harness->run(30, 10);
    EXPECT_NEAR(layer->alpha(), 0.3, 1e-9);
    Script::fadeTileLayerTo(layer, NaN, 1);
    EXPECT_EQ(Script::getTileLayerOpacity(nullptr), 0);
}

TEST_P(ScriptLayersTest, ScriptScrollFactorsAreChecked) {
    Script::setScrollFactorForLayer(layer, 0.5, 0.25);
    EXPECT_EQ(layer->scrollFactorX, 0.5);
    EXPECT_EQ(layer->scrollFactorY, 0.25);
    // One bad factor is enough to refuse the call, even though the other one, 1, is valid.
    for (double bad : {NaN, 2000.0, -1e9}) Script::setScrollFactorForLayer(layer, bad, 1);
    EXPECT_EQ(layer->scrollFactorX, 0.5);
    EXPECT_TRUE(traced("setScrollFactorForLayer refused"));

    Script::addBackgroundFromImage(std::make_shared<platform::display::BitmapData>(8, 8), true, "Sky", 0);
    auto* sky = dynamic_cast<BackgroundLayer*>(engine().layers.getLayerByName("Sky", false));
    ASSERT_TRUE(sky);
    // Scroll factors can be set on a background layer as well as on one with tiles.
    Script::setScrollFactorForLayer(sky, 0.1, 0);
    EXPECT_EQ(sky->scrollFactorX, 0.1);

    // Scroll speeds: no layer means every background layer, an interactive layer nothing.
    Script::addBackgroundFromImage(std::make_shared<platform::display::BitmapData>(8, 8), true, "Hills", 0);
    auto* hills = dynamic_cast<BackgroundLayer*>(engine().layers.getLayerByName("Hills", false));
    ASSERT_TRUE(hills);
    // Returns speed and state as one tuple to compare. Should the bitmap not be a scrolling one,
    // the NaN tuple equals nothing, so the comparison fails too instead of following a null
    // pointer.
    auto speed = [](BackgroundLayer* b) {
        auto* s = dynamic_cast<ScrollingBitmap*>(b->getBitmap().get());
        EXPECT_TRUE(s);
        return s ? std::tuple(s->xVelocity, s->yVelocity, s->scrolling) : std::tuple(NaN, NaN, false);
    };
    using Speed = std::tuple<double, double, bool>;
    // A background scrolls as soon as it has a speed; 0 on both axes switches the scrolling off
    // again.
    const Speed still{0, 0, false}, moving{3, -2, true};
    Script::setScrollSpeedForBackground(layer, 3, -2);
    EXPECT_EQ(speed(sky), still);
    EXPECT_EQ(speed(hills), still);
    Script::setScrollSpeedForBackground(nullptr, 3, -2);
    EXPECT_EQ(speed(sky), moving);
    EXPECT_EQ(speed(hills), moving);
    // With a layer given, only that one stops and the other keeps its speed.
    Script::setScrollSpeedForBackground(hills, 0, 0);
    EXPECT_EQ(speed(sky), moving);
    EXPECT_EQ(speed(hills), still);
    // With one background moving and one still, a refused call that changed either would show. The
    // valid half of the second call, 1 on x, must not be applied either.
    Script::setScrollSpeedForBackground(nullptr, NaN, 0);
    Script::setScrollSpeedForBackground(nullptr, 1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(speed(sky), moving);
    EXPECT_EQ(speed(hills), still);
    EXPECT_TRUE(traced("setScrollSpeedForBackground refused"));

    Script::changeBackground(sky, "Unknown");
    EXPECT_TRUE(traced("changeBackground: there is no image background \"Unknown\""));
}

TEST_P(ScriptLayersTest, ColourBackgroundAndDrawingLayer) {
    Engine& e = engine();
    // One colour fills the layer, two are used together below; in both cases something must have
    // been drawn.
    Script::setColorBackground(0x336699);
    EXPECT_FALSE(e.colorLayer->graphics().empty());
    Script::setColorBackground(0x000000, 0xFFFFFF);
    EXPECT_FALSE(e.colorLayer->graphics().empty());
    Script::setColorBackground(-2);
    // The fill of the call before is gone, so the layer really was cleared and not just left
    // alone.
    EXPECT_TRUE(e.colorLayer->graphics().empty()) << "transparent only clears";

    Script::setDrawingLayer(layer);
    // Drawing goes straight to the graphics of the layer's overlay, so the pointers themselves are
    // compared.
    EXPECT_EQ(e.g->graphics, &layer->overlay->graphics());
    Script::setDrawingLayerToSceneLayer();
    Script::setDrawingLayer(nullptr);
    // A null layer leaves the drawing on the scene's own target, the transition layer, set one
    // line before.
    EXPECT_EQ(e.g->graphics, &e.transitionLayer->graphics());

    Script::setBlendModeForLayer(layer, platform::display::BlendMode::ADD);
    EXPECT_EQ(layer->blendMode(), platform::display::BlendMode::ADD);
    // The tiles are a display object of their own, so the blend mode has to be set on them as
    // well.
    EXPECT_EQ(layer->tiles->blendMode(), platform::display::BlendMode::ADD);
}

}  // namespace
}  // namespace velmora
