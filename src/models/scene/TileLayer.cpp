#include "models/scene/TileLayer.h"

#include "models/scene/Autotile.h"
#include <algorithm>
#include <string>
#include <utility>

#include "engine/Config.h"
#include "platform/Trace.h"
#include "engine/Engine.h"

#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Scene.h"
#include "models/scene/Tile.h"
#include "models/scene/Tileset.h"
#include "platform/display/Tile.h"
#include "platform/display/Tilemap.h"

namespace velmora {

std::map<std::int64_t, platform::display::Rectangle> TileLayer::cacheSource;

const std::map<int, platform::display::Point> TileLayer::autotileFlagPointMap = {
    {Autotile::CORNER_TL, {-1, -1}}, {Autotile::CORNER_TR, {1, -1}}, {Autotile::CORNER_BR, {1, 1}},
    {Autotile::CORNER_BL, {-1, 1}},  {Autotile::SIDE_L, {-1, 0}},    {Autotile::SIDE_T, {0, -1}},
    {Autotile::SIDE_R, {1, 0}},      {Autotile::SIDE_B, {0, 1}},
};

void TileLayer::resetStatics() { cacheSource.clear(); }

TileLayer::TileLayer(int layerID, int tileWidth, int tileHeight, int numCols, int numRows)
    : layerID(layerID),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      numRows(numRows < 0 ? 0 : numRows),
      numCols(numCols < 0 ? 0 : numCols) {
    // Every cell is kept: a size no memory holds (any Int is a count a
    // caller may hand) is refused with a trace and the layer has no cells,
    // rather than ending the process in the allocation.
    if (std::int64_t{this->numRows} > MAX_CELLS || std::int64_t{this->numCols} > MAX_CELLS ||
        std::int64_t{this->numRows} * this->numCols > MAX_CELLS) {
        platform::trace("TileLayer " + std::to_string(layerID) + " refused: " + std::to_string(numCols) + " x " +
                        std::to_string(numRows) + " cells are more than a tile layer holds (" +
                        std::to_string(MAX_CELLS) + ")");
        this->numRows = this->numCols = 0;
    }
    clear();
}

TileLayer::TileLayer(int layerID, const Scene& scene, int numCols, int numRows)
    : TileLayer(layerID, scene.tileWidth, scene.tileHeight, numCols, numRows) {
    this->scene = &scene;
}

TileLayer::~TileLayer() {
    // A layer that goes without a scene cleanup (a game reload) takes its
    // grid actor along; the groups went before it.
    if (gridActor) gridActor->destroy();
}

void TileLayer::mountGrid(Engine* engine, Group* terrainGroup) {
    if (!grid || gridActor) return;
    ActorArgs args;
    args.engine = engine;
    args.ID = Actor::TILE_GRID_ACTOR_ID;
    args.groupID = GameModel::TERRAIN_ID;
    args.width = grid->width();
    args.height = grid->height();
    args.shapeMask = grid;
    args.ignoreGravity = true;
    // A mask-shaped actor never gets a body: in normal physics it stays a
    // member of the terrain group that nothing meets.
    args.physicsMode = Engine::NO_PHYSICS ? PhysicsMode::SIMPLE_PHYSICS : PhysicsMode::NORMAL_PHYSICS;
    gridActor = Actor::create(args);
    gridActor->setName("Terrain");
    gridActor->typeID = -1;
    gridActor->setVisible(false);
    if (terrainGroup) terrainGroup->addChild(gridActor.get());
}

void TileLayer::unmountGrid(Group* terrainGroup) {
    if (!gridActor) return;
    auto actor = std::move(gridActor);
    gridActor = nullptr;
    if (terrainGroup) terrainGroup->removeChild(actor.get());
    actor->destroy();
}

void TileLayer::clear() {
    drawn_.reset();
    for (auto& [tileset, map] : tilemaps) map->removeTiles();
    noTiles = true;
    rows.assign(static_cast<std::size_t>(numRows), std::vector<Tile*>(static_cast<std::size_t>(numCols), nullptr));
    autotileData.assign(static_cast<std::size_t>(numRows), std::vector<int>(static_cast<std::size_t>(numCols), 0));
}

Tile* TileLayer::getTileAt(int row, int col) const {
    return inside(row, col) ? rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] : nullptr;
}

void TileLayer::setTileAt(int row, int col, Tile* tile, bool updateAutotile) {
    if (!inside(row, col)) return;
    if (tile) noTiles = false;
    if (updateAutotile) {
        Tile* old = getTileAt(row, col);
        updateAutotile = (old && !old->autotiles.empty()) || (tile && !tile->autotiles.empty());
    }
    drawn_.reset();
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = tile;
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
    if (updateAutotile) updateAutotilesNear(row, col);
}

void TileLayer::updateAutotile(int row, int col) {
    Tile* t = getTileAt(row, col);
    if (!t || t->autotiles.empty() || !t->autotileFormat) return;
    drawn_.reset();
    int flags = 0;
    // The border of the layer counts as the autotile continuing.
    for (const auto& [flag, offset] : autotileFlagPointMap) {
        const int r = row + static_cast<int>(offset.y), c = col + static_cast<int>(offset.x);
        if (inside(r, c) && getTileAt(r, c) != t) flags |= flag;
    }
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
        t->autotileFormat->animIndex[static_cast<std::size_t>(flags)];
}

void TileLayer::updateAutotilesNear(int row, int col) {
    // Only a cell next to the layer has neighbours in it (and a place at
    // either end of the Int range has no neighbour to count to).
    if (row < -1 || row > numRows || col < -1 || col > numCols) return;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (inside(r, c)) updateAutotile(r, c);
}

std::optional<TileLayer::Cells> TileLayer::cellsOnScreen(int x, int y) const {
    const double s = Engine::SCALE;
    if (tileWidth <= 0 || tileHeight <= 0 || s <= 0) return std::nullopt;
    // Only the cells the screen can show (one spare cell each way).
    Cells c;
    c.startCol = static_cast<int>(x / s / tileWidth);
    c.startRow = static_cast<int>(y / s / tileHeight);
    c.endCol = std::min(numCols, c.startCol + 2 + Engine::screenWidth / tileWidth);
    c.endRow = std::min(numRows, c.startRow + 2 + Engine::screenHeight / tileHeight);
    c.scale = s;
    return c;
}

bool TileLayer::drawnAt(int x, int y) const {
    if (noTiles) return true;  // draw does nothing
    const auto cells = cellsOnScreen(x, y);
    return drawn_ && cells && *drawn_ == *cells;
}

void TileLayer::draw(int x, int y) {
    if (noTiles) return;
    drawn_.reset();
    const auto cells = cellsOnScreen(x, y);
    if (!cells) {
        for (auto& [tileset, map] : tilemaps) map->removeTiles();
        return;
    }
    const double s = cells->scale;
    const int startCol = cells->startCol, startRow = cells->startRow, endCol = cells->endCol, endRow = cells->endRow;
    drawn_ = cells;
    // The display tiles of the last draw are set afresh in their order (no
    // allocation per tile); what is left over of them goes at the end.
    for (auto& [tileset, count] : filled_) count = 0;
    const platform::display::Tileset* lastImage = nullptr;
    platform::display::Tilemap* map = nullptr;
    int* filled = nullptr;
    for (int row = std::max(0, startRow); row < endRow; ++row) {
        for (int col = std::max(0, startCol); col < endCol; ++col) {
            Tile* t = getTileAt(row, col);
            if (!t) continue;
            Tileset* owner = t->parent;
            // The tile's source in its image, cached by tileset and tile and
            // recomputed when the tile's frame changed (which clears the mark).
            const std::int64_t key =
                static_cast<std::int64_t>(owner ? owner->ID : 0) * TILESET_CACHE_MULTIPLIER + t->tileID;
            auto cached = cacheSource.find(key);
            if (cached == cacheSource.end() || t->updateSource) {
                t->updateSource = false;
                if (!t->pixels && t->autotiles.empty()) {
                    if (!owner || owner->framesAcross <= 0) continue;  // no image to take a source from
                    cacheSource[key] = owner->getImageSourceForTile(t->tileID, tileWidth, tileHeight);
                } else {
                    cacheSource[key] = t->getSource(tileWidth, tileHeight);
                }
            }
            // An animated autotile's variants are never stepped themselves:
            // they show the frame of the tile they belong to.
            int frame = t->currFrame;
            if (!t->autotiles.empty()) {
                const int count = static_cast<int>(t->autotiles.size());
                int variant = autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                // A stored variant beyond the list (a damaged scene file, another format) shows the default one.
                if ((variant < 0 || variant >= count) && t->autotileFormat) variant = t->autotileFormat->defaultAnimationIndex;
                if (variant < 0 || variant >= count) continue;
                t = t->autotiles[static_cast<std::size_t>(variant)].get();
                if (!t) continue;
            }
            const std::shared_ptr<platform::display::Tileset>* image = nullptr;
            int index = 0;
            if (!t->data) {
                if (!owner || !owner->flTileset) continue;
                auto it = owner->sheetMap.find(t->tileID);
                if (it == owner->sheetMap.end()) continue;
                image = &owner->flTileset;
                index = it->second;
            } else {
                image = &t->data;
                index = frame;
                if (!t->data->hasRect(index)) continue;
            }
            if (image->get() != lastImage) {
                lastImage = image->get();
                map = getTilemap(*image).get();
                filled = &filled_[lastImage];
            }
            const platform::display::Tile tile(index, col * tileWidth * s, row * tileHeight * s);
            if (*filled < map->numTiles())
                *map->tiles()[static_cast<std::size_t>(*filled)] = tile;
            else
                map->addTile(std::make_shared<platform::display::Tile>(tile));
            ++*filled;
        }
    }
    for (auto& [tileset, m] : tilemaps) {
        auto it = filled_.find(tileset);
        m->removeTiles(it == filled_.end() ? 0 : it->second);
    }
}

void TileLayer::updateScale() {
    const double s = Engine::SCALE;
    for (auto& [tileset, map] : tilemaps) {
        map->setWidth(static_cast<int>(Engine::sceneWidth * s));
        map->setHeight(static_cast<int>(Engine::sceneHeight * s));
    }
    drawn_.reset();
}

std::shared_ptr<platform::display::Tilemap> TileLayer::getTilemap(const std::shared_ptr<platform::display::Tileset>& tileset) {
    auto it = tilemaps.find(tileset.get());
    if (it != tilemaps.end()) return it->second;
    const double s = Engine::SCALE;
    auto map = std::make_shared<platform::display::Tilemap>(static_cast<int>(Engine::sceneWidth * s),
                                                            static_cast<int>(Engine::sceneHeight * s), tileset,
                                                            Config::antialias);
    tilemaps[tileset.get()] = map;
    addChild(map);
    return map;
}

}  // namespace velmora
