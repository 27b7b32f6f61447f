// The script API's scene-structure calls: layers shown, faded and blended,
// layers and backgrounds added at run time, the colour background, tiles
// read and set cell by cell with the collision they bring (a terrain actor
// in normal physics, a grid cell in simple physics), the tile behind a
// collision, and the layer the drawing context draws on.
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/background/ColorBackground.h"
#include "models/background/ImageBackground.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"
#include "utils/TextError.h"

namespace velmora {

namespace num = scriptnumbers;

namespace {

// Gives null both for a null layer and for one of another type, such as a background, so callers
// need a single test.
Layer* interactive(RegularLayer* layer) { return dynamic_cast<Layer*>(layer); }

// The tile layer's cell of a script's row and column; null outside the grid,
// for a layer without tiles or numbers that are not whole numbers of cells.
struct Cell {
    // Borrowed from the layer, which owns it; a Cell is meant for use within one call and must not
    // outlive the layer.
    TileLayer* tiles = nullptr;
    int row = 0, col = 0;
    Tile* tile() const { return tiles ? tiles->getTileAt(row, col) : nullptr; }
};

std::optional<Cell> cellOf(double row, double col, RegularLayer* layer, const char* operation) {
    Layer* l = interactive(layer);
    if (!l || !l->tiles) return std::nullopt;
    // Row and column are both converted before either is tested, so each bad one is traced. A
    // layer without tiles has already returned quietly.
    auto r = num::toInt(row, operation, "the row");
    auto c = num::toInt(col, operation, "the column");
    if (!r || !c) return std::nullopt;
    // The grid's bounds are not checked here, so a Cell may lie outside it; setTileAt tests for
    // that itself.
    return Cell{l->tiles.get(), *r, *c};
}

// The common path of the reading calls below; operation is the name a script's author sees when a
// number is refused.
Tile* tileAt(double row, double col, RegularLayer* layer, const char* operation) {
    auto cell = cellOf(row, col, layer, operation);
    return cell ? cell->tile() : nullptr;
}

// A resource by its name; null for an unknown name.
Resource* resourceNamed(const std::string& name) {
    Data* data = Data::current();
    if (!data) return nullptr;
    // With no loader to fetch it, an unknown name is answered here without calling get. With one,
    // get is tried, and a TextError from it means the same: no such resource.
    if (!data->resourceMap.exists(name) && !data->resourceMap.loader) return nullptr;
    try {
        return data->resourceMap.get(name).get();
    } catch (const TextError&) {
        return nullptr;
    }
}

// The scene's tile size; 0 without a scene.
int tileWidthOf(const Engine* e) { return e && e->scene ? e->scene->tileWidth : 0; }
// The 0 is what callers test for before they divide by the tile size.
int tileHeightOf(const Engine* e) { return e && e->scene ? e->scene->tileHeight : 0; }

// A tile's collision shape at the scene's tile size: the game model's
// pieces (made for a 32 x 32 cell) scaled to the cell.
std::vector<std::shared_ptr<const b2Shape>> tileShapes(int collisionID, int tileWidth, int tileHeight) {
    std::vector<std::shared_ptr<const b2Shape>> out;
    // An empty list tells setTileAt that the tile has no collision to build; without a game model
    // this happens without a trace.
    if (!GameModel::instance) return out;
    auto it = GameModel::instance->shapes.find(collisionID);
    if (it == GameModel::instance->shapes.end()) {
        platform::trace("Tile collision shape " + std::to_string(collisionID) + " does not exist: the tile is not solid");
        return out;
    }
    // The factor is 1/32: a tile of 64 x 16 gives sx = 2 and sy = 0.5, so a corner of the piece at
    // (32, 32) moves to (64, 16).
    const float sx = static_cast<float>(tileWidth * 0.03125), sy = static_cast<float>(tileHeight * 0.03125);
    for (const b2PolygonShape& piece : it->second) {
        // The corners are copied before scaling, because the model's pieces are shared by every
        // tile with this collision ID.
        std::vector<b2Vec2> vertices;
        for (int i = 0; i < piece.m_count; ++i)
            vertices.emplace_back(piece.m_vertices[i].x * sx, piece.m_vertices[i].y * sy);
        // A small cell may shrink a piece below what the physics accepts:
        // the validating factory merges or rejects it rather than abort.
        for (b2PolygonShape& valid :
             ShapeFactory::polygon(vertices, "tile collision shape " + std::to_string(collisionID)))
            out.push_back(std::make_shared<b2PolygonShape>(valid));
    }
    return out;
}

std::shared_ptr<ColorBackground> backgroundOf(int color, int color2) {
    // Only the second colour is looked at: if it is transparent there is nothing to blend to, and
    // a plain background is made. The caller deals with a transparent first colour.
    if (color2 == ColorBackground::TRANSPARENT) return std::make_shared<ColorBackground>(color);
    return std::make_shared<GradientBackground>(color, color2);
}

// Box2D does not allow bodies to be made or destroyed during a step, as when a script runs from a
// collision callback. Simple physics or a missing world has nothing to lock and counts as not
// busy. The engine must not be null.
bool physicsWorldBusy(const Engine* e, const char* operation) {
    if (Engine::NO_PHYSICS || !e->world || !e->world->locked()) return false;
    platform::trace(std::string(operation) + " refused: the physics world is stepping");
    return true;
}

}  // namespace

// ---------------------------------------------------------------- layers

int Script::getTileWidth() { return tileWidthOf(engine); }

int Script::getTileHeight() { return tileHeightOf(engine); }

void Script::setBlendModeForLayer(RegularLayer* layer, platform::display::BlendMode blendMode) {
    if (!layer) return;
    layer->setBlendMode(blendMode);
    // The tiles hold a blend mode of their own beside the layer's, so it is set on both.
    if (Layer* l = interactive(layer); l && l->tiles) l->tiles->setBlendMode(blendMode);
}

// Goes to full opacity, whatever the layer had before it was hidden. Hiding and showing touch only
// the alpha: the tiles and their collision stay.
void Script::showTileLayer(RegularLayer* layer) {
    if (layer) layer->setAlpha(1);
}

void Script::hideTileLayer(RegularLayer* layer) {
    if (layer) layer->setAlpha(0);
}

// The alpha is a fraction, while getTileLayerOpacity answers in percent: after a fade to 0.5 it
// gives 50. A bad alpha or duration is refused before the fade begins.
void Script::fadeTileLayerTo(RegularLayer* layer, double alpha, double duration, const EasingFunction* easing) {
    if (!layer || !num::finite(alpha, "fadeTileLayerTo", "the alpha")) return;
    auto ms = num::tweenMilliseconds(duration, "fadeTileLayerTo");
    if (!ms) return;
    layer->fadeTo(alpha, *ms, easing);
}

double Script::getTileLayerOpacity(RegularLayer* layer) { return layer ? layer->alpha() * 100 : 0; }

void Script::setDrawingLayer(RegularLayer* layer) {
    Layer* l = interactive(layer);
    Engine* e = engine;
    // Redirects later drawing to the layer's overlay through a bare pointer, so the layer has to
    // outlive its use as the drawing target. If the layer is not an interactive one, the previous
    // target stays.
    if (l && e && e->g) e->g->graphics = &l->overlay->graphics();
}

void Script::setColorBackground(int color, int color2) {
    Engine* e = Script::running("setColorBackground");
    if (!e) return;
    // Kept as the scene's background, so a screen reload repaints this one;
    // the scene's own comes back when the scene is loaded again.
    std::shared_ptr<ColorBackground> background;
    // A transparent first colour leaves the pointer null, and that null is what scene and engine
    // are given: the call then takes the colour background away.
    if (color != ColorBackground::TRANSPARENT) background = backgroundOf(color, color2);
    if (e->scene) e->scene->colorBackground = background;
    e->setColorBackground(background.get());
}

void Script::setScrollSpeedForBackground(RegularLayer* layer, double xSpeed, double ySpeed) {
    if (!num::finite(xSpeed, "setScrollSpeedForBackground", "the x speed") ||
        !num::finite(ySpeed, "setScrollSpeedForBackground", "the y speed"))
        return;
    // A given layer is the only one changed, and one that is no background is ignored; a null
    // layer means every background layer of the scene.
    if (layer) {
        if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) b->setScrollSpeed(xSpeed, ySpeed);
        return;
    }
    if (Engine* e = engine)
        for (BackgroundLayer* b : e->layers.backgroundLayers)
            if (b) b->setScrollSpeed(xSpeed, ySpeed);
}

void Script::setScrollFactorForLayer(RegularLayer* layer, double x, double y) {
    if (!layer) return;
    if (!RegularLayer::validScrollFactors(x, y)) {
        platform::trace("setScrollFactorForLayer refused for layer \"" + layer->layerName + "\": factors (" +
                        Value::formatFloat(x) + ", " + Value::formatFloat(y) + ") are not numbers within +-" +
                        Value::formatFloat(RegularLayer::MAX_SCROLL_FACTOR));
        return;
    }
    // A background layer takes its factors through its setter, an interactive one has them written
    // directly; the range check above covers both.
    if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) {
        b->setScrollFactor(x, y);
    } else if (Layer* l = interactive(layer)) {
        l->scrollFactorX = x;
        l->scrollFactorY = y;
    }
}

void Script::changeBackground(RegularLayer* layer, const std::string& backgroundName) {
    auto* b = dynamic_cast<BackgroundLayer*>(layer);
    if (!b) return;
    // A resource of another kind under this name is treated like an unknown name, and the layer
    // keeps its present picture.
    auto* resource = dynamic_cast<ImageBackground*>(resourceNamed(backgroundName));
    if (!resource) {
        platform::trace("changeBackground: there is no image background \"" + backgroundName + "\"");
        return;
    }
    b->reload(resource->ID);
}

void Script::changeBackgroundImage(RegularLayer* layer, const Image& img) {
    auto* b = dynamic_cast<BackgroundLayer*>(layer);
    // Without a background layer or an image nothing changes, and nothing is traced.
    if (b && img) b->setImage(img);
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, double order) {
    Engine* e = Script::running("addBackground");
    // Converted before the engine is tested, so a bad order is told even when no engine is
    // running.
    auto o = num::toInt(order, "addBackground", "the order");
    if (!e || !o) return;
    auto* resource = dynamic_cast<ImageBackground*>(resourceNamed(backgroundName));
    if (!resource) {
        platform::trace("addBackground: there is no image background \"" + backgroundName + "\"; no layer added");
        return;
    }
    auto layer = std::make_shared<BackgroundLayer>(e->layers.getNextLayerID(), layerName, *o, 0, 0, 1,
                                                   platform::display::BlendMode::NORMAL, resource->ID, false);
    // Loading comes before inserting, so that the layer has its picture by the time it joins the
    // others.
    layer->load();
    e->layers.insertLayer(layer, *o);
}

void Script::addBackgroundFromImage(const Image& img, bool tiled, const std::string& layerName, double order) {
    Engine* e = Script::running("addBackgroundFromImage");
    auto o = num::toInt(order, "addBackgroundFromImage", "the order");
    if (!e || !o) return;
    if (!img) {
        platform::trace("addBackgroundFromImage: no image given; no layer added");
        return;
    }
    // The -1 stands where addBackground passes a resource ID: this layer's picture comes from the
    // image handed to loadFromImg, not from a resource.
    auto layer = std::make_shared<BackgroundLayer>(e->layers.getNextLayerID(), layerName, *o, 0, 0, 1,
                                                   platform::display::BlendMode::NORMAL, -1, false);
    layer->loadFromImg(img, tiled);
    e->layers.insertLayer(layer, *o);
}

void Script::addTileLayer(const std::string& layerName, double order) {
    Engine* e = Script::running("addTileLayer");
    auto o = num::toInt(order, "addTileLayer", "the order");
    if (!e || !o) return;
    const int tw = tileWidthOf(e), th = tileHeightOf(e);
    // This test also covers a missing scene, for which both sizes are 0. Without it the lines
    // below would divide by zero and follow a null scene.
    if (tw <= 0 || th <= 0) {
        platform::trace("addTileLayer refused: the scene has no tile size");
        return;
    }
    const int id = e->layers.getNextLayerID();
    // Whole division counts only full cells: a scene of 650 x 480 with tiles of 32 gets 20 columns
    // and 15 rows, and the last 10 pixels have no cell. The tile layer and the layer around it
    // share one ID.
    auto tiles = std::make_shared<TileLayer>(id, *e->scene, e->scene->sceneWidth / tw, e->scene->sceneHeight / th);
    tiles->setName(layerName);
    auto layer = std::make_shared<Layer>(id, layerName, *o, 1, 1, 1, platform::display::BlendMode::NORMAL, tiles);
    e->layers.insertLayer(layer, *o);
}

int Script::getTopLayer() {
    Engine* e = engine;
    // Gives -1 without an engine or without such a layer, like the two calls below.
    return e && e->layers.topLayer ? e->layers.topLayer->ID : -1;
}

int Script::getBottomLayer() {
    Engine* e = engine;
    return e && e->layers.bottomLayer ? e->layers.bottomLayer->ID : -1;
}

int Script::getMiddleLayer() {
    Engine* e = engine;
    return e && e->layers.middleLayer ? e->layers.middleLayer->ID : -1;
}

TileLayer* Script::getTileLayerAt(RegularLayer* layer) {
    Layer* l = interactive(layer);
    // The layer keeps ownership of the tile layer returned.
    return l ? l->tiles.get() : nullptr;
}

int Script::getTilesetIDByName(const Value& name) {
    auto* tileset = dynamic_cast<Tileset*>(resourceNamed(name.toString()));
    // The -1 covers an unknown name as well as a resource that is not a tileset.
    return tileset ? tileset->ID : -1;
}

// ---------------------------------------------------------------- tiles

std::string Script::dynamicTileKey(double x, double y, int layerID) {
    auto whole = [](double v) {
        // Pixel corners of cells are whole numbers; written without a fraction part.
        return Value::formatFloat(std::trunc(v));
    };
    // Cell corner (96, 64) on layer 5 gives "ID-96-64-5". The key is how a tile's actor is found
    // again, so all callers must work out x and y in the same way; fractions are cut, so 96.9
    // gives the same key as 96.
    return "ID-" + whole(x) + "-" + whole(y) + "-" + std::to_string(layerID);
}

// Checks everything before it changes anything, so a refused call leaves the old tile and its
// collision in place. Only then is the old tile removed, the new one stored and its collision
// built.
void Script::setTileAt(double row, double col, RegularLayer* layer, double tilesetID, double tileID) {
    Engine* e = Script::running("setTileAt");
    Layer* l = interactive(layer);
    if (!e || !l || !l->tiles) return;
    auto cell = cellOf(row, col, layer, "setTileAt");
    if (!cell) return;
    if (!cell->tiles->inside(cell->row, cell->col)) {
        platform::trace("setTileAt ignored: row " + std::to_string(cell->row) + ", column " +
                        std::to_string(cell->col) + " is outside the tile grid of layer \"" + l->layerName + "\"");
        return;
    }
    auto setID = num::toInt(tilesetID, "setTileAt", "the tileset ID");
    auto id = num::toInt(tileID, "setTileAt", "the tile ID");
    if (!setID || !id) return;
    // The cast turns an ID that belongs to another kind of resource into "no tileset", which the
    // trace below reports.
    auto* tileset = dynamic_cast<Tileset*>(Data::resource(*setID));
    Tile* tile = tileset ? tileset->getTile(*id) : nullptr;
    if (!tile) {
        platform::trace("setTileAt refused: " +
                        (tileset ? "tileset " + std::to_string(*setID) + " has no tile " + std::to_string(*id)
                                 : "there is no tileset " + std::to_string(*setID)));
        return;
    }
    const int tw = tileWidthOf(e), th = tileHeightOf(e);
    // The tile size matters only for collision, so a tile that is not solid may be set even when
    // the size is 0.
    if (tile->collisionID != -1 && (tw <= 0 || th <= 0)) {
        platform::trace("setTileAt refused: the scene's tile size is 0");
        return;
    }
    // Has to stand before the removal: otherwise a call during a step could clear part of the cell
    // and then fail to fill it.
    if (physicsWorldBusy(e, "setTileAt")) return;

    // Takes away the old tile's collision together with the tile. Overwriting the cell alone would
    // leave a solid actor or grid cell behind when the new tile is not solid.
    removeTileAt(cell->row, cell->col, layer);
    cell->tiles->setTileAt(cell->row, cell->col, tile);
    // Only a tile with pixels and at least two frame durations has anything to animate. The list
    // holds tiles of the tileset, not cells, so a tile set in ten cells is entered once.
    if (e->scene && tile->pixels && tile->durations.size() >= 2) {
        auto& animated = e->scene->animatedTiles;
        if (std::find(animated.begin(), animated.end(), tile) == animated.end()) animated.push_back(tile);
    }
    if (tile->collisionID != -1) {
        if (!Engine::NO_PHYSICS) {
            auto shapes = tileShapes(tile->collisionID, tw, th);
            // No shapes means an unknown collision ID or pieces that were all rejected: the tile
            // is still set but is not solid. Otherwise the actor is placed at the cell's corner:
            // column 3, row 2 with tiles of 32 gives (96, 64).
            if (!shapes.empty())
                createDynamicTile(shapes, static_cast<double>(cell->col) * tw, static_cast<double>(cell->row) * th,
                                  l->ID, tw, th);
        } else {
            TileLayer& tiles = *cell->tiles;
            if (!tiles.grid && e->scene && e->scene->sceneWidth > 0 && e->scene->sceneHeight > 0) {
                // A layer made without collision (added at run time, or with
                // no solid tile in the scene file) gets its grid now.
                tiles.grid = std::make_shared<Grid>(e->scene->sceneWidth, e->scene->sceneHeight, tw, th);
                tiles.mountGrid(e, e->actors ? e->actors->getGroup(GameModel::TERRAIN_ID) : nullptr);
            }
            // The grid takes the column first, while the tile layer's calls take the row first;
            // swapping them would make the wrong cell solid.
            if (tiles.grid) tiles.grid->setTile(cell->col, cell->row);
        }
    }
    // Set only after a change was made; every refusal above returns before it.
    e->tileUpdated = true;
}

void Script::removeTileAt(double row, double col, RegularLayer* layer) {
    Engine* e = Script::running("removeTileAt");
    Layer* l = interactive(layer);
    auto cell = cellOf(row, col, layer, "removeTileAt");
    if (!e || !l || !cell) return;
    // Read before the cell is cleared, since the tile's collision ID decides what has to be
    // undone.
    Tile* tile = cell->tile();
    // An empty cell, or one outside the grid, ends here without a trace, and before the physics
    // check, so setting a tile in an empty cell costs nothing extra.
    if (!tile) return;
    if (physicsWorldBusy(e, "removeTileAt")) return;
    if (tile->collisionID != -1) {
        if (Engine::NO_PHYSICS) {
            if (cell->tiles->grid) cell->tiles->grid->setTile(cell->col, cell->row, false);
        } else {
            // Column and row are multiplied by the tile size exactly as in setTileAt, so the key
            // matches the one its actor was filed under; a different formula would leave the actor
            // in the world.
            e->removeDynamicTile(dynamicTileKey(static_cast<double>(cell->col) * tileWidthOf(e),
                                                static_cast<double>(cell->row) * tileHeightOf(e), l->ID));
        }
    }
    cell->tiles->setTileAt(cell->row, cell->col, nullptr);
    e->tileUpdated = true;
}

// Builds the unseen, stationary actor that gives a tile its collision and files it in the engine's
// dynamicTiles under its key. All arguments are checked before the actor in the same place is
// removed, so a refused call leaves that one standing.
void Script::createDynamicTile(const std::vector<std::shared_ptr<const b2Shape>>& shapes, double x, double y,
                               int layerID, double width, double height) {
    Engine* e = Script::running("createDynamicTile");
    if (!e) return;
    // A tile's actor stands for its collision in a physics world: without
    // one it had no body, no mask and no place (an invisible actor at the
    // origin that nothing met).
    if (Engine::NO_PHYSICS || !e->world) {
        platform::trace("createDynamicTile refused: the scene has no physics world");
        return;
    }
    if (!num::finite(x, "createDynamicTile", "x") || !num::finite(y, "createDynamicTile", "y")) return;
    // The tile's body sits at (x, y): beyond the physics range Box2D's
    // results turn to NaN, and the body refused the place after the tile was
    // made and filed under it (at the origin). Refused before anything is made.
    const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
    if (!numbers::usable(x, range) || !numbers::usable(y, range)) {
        platform::trace("createDynamicTile refused: the place (" + Value::formatFloat(x) + ", " +
                        Value::formatFloat(y) + ") is not within the physics range of " + Value::formatFloat(range) +
                        " pixels");
        return;
    }
    // Written as a negated condition so that NaN is refused too: every comparison with NaN is
    // false. The isfinite tests catch infinity, which would pass the first two.
    if (!(width >= 1 && height >= 1 && std::isfinite(width) && std::isfinite(height))) {
        platform::trace("createDynamicTile refused: a tile of " + Value::formatFloat(width) + " x " +
                        Value::formatFloat(height) + " pixels");
        return;
    }
    if (shapes.empty()) {
        platform::trace("createDynamicTile refused: no collision shape");
        return;
    }
    if (physicsWorldBusy(e, "createDynamicTile")) return;
    const std::string key = dynamicTileKey(x, y, layerID);
    // One actor a cell: a tile set over another replaces its actor.
    e->removeDynamicTile(key);
    ActorArgs args;
    args.engine = e;
    args.registry = e->actors.get();
    // Every tile actor gets the same ID, so a single one can be told apart only by its key in
    // dynamicTiles.
    args.ID = Actor::TILE_GRID_ACTOR_ID;
    args.groupID = GameModel::TERRAIN_ID;
    args.x = x;
    args.y = y;
    args.layerID = layerID;
    args.width = width;
    args.height = height;
    args.stationary = true;
    args.canRotate = false;
    args.shapes = shapes;
    args.shapeArray = true;
    std::shared_ptr<Actor> tile = Actor::create(args);
    tile->setName("Terrain");
    tile->typeID = -1;
    // The tile layer draws the tile; the actor is there only for its collision.
    tile->setVisible(false);
    if (e->actors)
        if (Group* terrain = e->actors->getGroup(GameModel::TERRAIN_ID)) terrain->addChild(tile.get());
    // Comes last because the move empties the local pointer, which the group above still needs.
    // From here on the engine's map owns the actor, while the group was handed only a bare
    // pointer.
    e->dynamicTiles[key] = std::move(tile);
}

bool Script::tileExistsAt(double row, double col, RegularLayer* layer) {
    return tileAt(row, col, layer, "tileExistsAt") != nullptr;
}

bool Script::tileCollisionAt(double row, double col, RegularLayer* layer) {
    // A given layer is asked alone; a null layer asks every interactive layer, and one solid tile
    // is enough.
    if (layer) {
        Tile* tile = tileAt(row, col, layer, "tileCollisionAt");
        return tile && tile->collisionID != -1;
    }
    Engine* e = engine;
    if (!e) return false;
    for (Layer* l : e->layers.interactiveLayers) {
        Tile* tile = tileAt(row, col, l, "tileCollisionAt");
        if (tile && tile->collisionID != -1) return true;
    }
    return false;
}

int Script::getTilePosition(int axis, double coordinate) {
    Engine* e = engine;
    // Axis 0 measures in columns by the tile width, any other value in rows by the height.
    const int size = axis == 0 ? tileWidthOf(e) : tileHeightOf(e);
    if (size <= 0) {
        platform::trace("getTilePosition: the scene has no tile size");
        return 0;
    }
    // Rounds down rather than towards zero: with tiles of 32, 100 gives cell 3 and -1 gives cell
    // -1, not 0. NaN and infinities are caught by the check around it.
    auto cell = num::finite(std::floor(coordinate / size), "getTilePosition", "the coordinate");
    if (!cell) return 0;
    // A finite cell number can still be too large for an int. It then gives 0, which is also a
    // real cell, so a script cannot tell a refusal from the first cell.
    return num::toInt(*cell, "getTilePosition", "the cell").value_or(0);
}

int Script::getTileIDAt(double row, double col, RegularLayer* layer) {
    Tile* tile = tileAt(row, col, layer, "getTileIDAt");
    return tile ? tile->tileID : -1;
}

int Script::getTileColIDAt(double row, double col, RegularLayer* layer) {
    Tile* tile = tileAt(row, col, layer, "getTileColIDAt");
    // A tile that is not solid has the collision ID -1 as well, so -1 does not prove the cell
    // empty; tileExistsAt does.
    return tile ? tile->collisionID : -1;
}

std::string Script::getTileDataAt(double row, double col, RegularLayer* layer) {
    Tile* tile = tileAt(row, col, layer, "getTileDataAt");
    return tile ? tile->metadata : "";
}

int Script::getTilesetIDAt(double row, double col, RegularLayer* layer) {
    Tile* tile = tileAt(row, col, layer, "getTilesetIDAt");
    // Gives -1 for a tile without a tileset as well as for an empty cell.
    return tile && tile->parent ? tile->parent->ID : -1;
}

Tile* Script::getTileAt(double row, double col, RegularLayer* layer) { return tileAt(row, col, layer, "getTileAt"); }

// Works back from a contact point to a cell: the point becomes whole pixels, the normal decides
// between two cells that share a border, and the first solid tile found there is returned. Null
// when no tile took part or none is found.
Tile* Script::getTileForCollision(const Collision* event, const CollisionPoint* point) {
    if (!event || !point || !(event->thisCollidedWithTile || event->otherCollidedWithTile)) return nullptr;
    Engine* e = engine;
    if (!e) return nullptr;
    // Rounds to the nearest whole pixel, halves upwards. The border test below needs this: fmod is
    // 0 only for an exact multiple of the tile size, which a converted position may just miss.
    auto pixel = [](double v) { return std::floor(Engine::toPixelUnits(v) + 0.5); };
    double x = pixel(point->x), y = pixel(point->y);
    double nx = pixel(point->normalX), ny = pixel(point->normalY);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(nx) || !std::isfinite(ny)) return nullptr;
    // Turns the normal round when the tile is on this side of the collision, so that the border
    // rule below can read it the same way in both cases.
    if (event->thisCollidedWithTile) {
        nx = -nx;
        ny = -ny;
    }
    const int tw = tileWidthOf(e), th = tileHeightOf(e);
    // Throws instead of tracing, so a caller has to expect a TextError here; it must come before
    // the fmod calls, which give NaN for a size of 0.
    if (tw == 0 || th == 0) throw TextError("Mod by 0 Error.");
    // A point on a cell border belongs to the cell the normal points into.
    if (nx < 0 && std::fmod(x, tw) == 0) x -= 1;
    // With tiles of 32, y = 64 and a normal pointing up, 64 is a border and becomes 63, which is
    // row 1 instead of row 2. With a normal pointing down, 64 already lies in the right row.
    if (ny < 0 && std::fmod(y, th) == 0) y -= 1;
    const int col = getTilePosition(0, x), row = getTilePosition(1, y);
    for (Layer* l : e->layers.interactiveLayers) {
        if (!l || !l->tiles) continue;
        Tile* tile = l->tiles->getTileAt(row, col);
        // Passes over tiles without collision, so decoration on one layer does not hide the solid
        // tile on another. Where several layers are solid in the cell, the first in the engine's
        // list wins.
        if (tile && tile->collisionID != -1) return tile;
    }
    return nullptr;
}

std::string Script::getTileDataForCollision(const Collision* event, const CollisionPoint* point) {
    Tile* tile = getTileForCollision(event, point);
    // The empty text means either that no tile was found or that the tile has no data.
    return tile ? tile->metadata : "";
}

}  // namespace velmora
