#pragma once
// The grid of tiles of one interactive layer: row-major cells, each empty or
// holding a tile of a tileset, the autotile variant shown in each cell, and
// the collision grid the scene file gives the layer. Mounted, that grid
// becomes a stationary actor of the terrain group, so that the simple
// collision system meets solid tiles as terrain.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/EngineScaleUpdateListener.h"
#include "models/collision/Grid.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"

namespace platform::display {
class Tilemap;
class Tileset;
}  // namespace platform::display

namespace velmora {

class Actor;
class Engine;
class Group;
class Scene;
class Tile;

class TileLayer : public platform::display::Sprite, public EngineScaleUpdateListener {
public:
    // tileWidth and tileHeight are the scene's tile size in scene pixels.
    // The most cells (rows times columns, and either alone) a layer keeps.
    static constexpr std::int64_t MAX_CELLS = std::int64_t{1} << 24;
    TileLayer(int layerID, int tileWidth, int tileHeight, int numCols, int numRows);
    // A layer of that scene, at the scene's tile size.
    TileLayer(int layerID, const Scene& scene, int numCols, int numRows);
    ~TileLayer() override;

    int layerID;
    int tileWidth;
    int tileHeight;
    int numRows;
    int numCols;
    std::vector<std::vector<Tile*>> rows;  // the resource registry owns the tiles
    std::vector<std::vector<int>> autotileData;
    std::shared_ptr<Grid> grid;  // shared with the grid actor, which uses it as its mask
    // The actor made by mountGrid; null before and after the scene.
    std::shared_ptr<Actor> gridActor;
    std::map<const platform::display::Tileset*, std::shared_ptr<platform::display::Tilemap>> tilemaps;
    bool noTiles = true;
    // The scene definition the layer belongs to (set by the scene reader, by
    // the engine for the running scene and by a script's addTileLayer; null
    // for a layer made without one). Its tile size is tileWidth x tileHeight.
    const Scene* scene = nullptr;

    // The factor of the source cache's key: tileset ID x 1000000 + tile ID.
    static constexpr int TILESET_CACHE_MULTIPLIER = 1000000;
    // Source rectangle of each tile drawn so far, by that key; shared by all
    // tile layers and kept across scenes. The key is 64 bits wide: a tileset
    // ID above 2147 would overflow an int key and mix up tiles.
    static std::map<std::int64_t, platform::display::Rectangle> cacheSource;
    // The neighbour offset (column, row) of each autotile flag.
    static const std::map<int, platform::display::Point> autotileFlagPointMap;
    // A full game reload: cacheSource empty again.
    static void resetStatics();

    // Empties every cell and removes every display tile.
    void clear();
    // Null outside the grid.
    Tile* getTileAt(int row, int col) const;
    // Cells outside the grid are ignored; the collision grid is not changed.
    void setTileAt(int row, int col, Tile* tile, bool updateAutotile = true);
    void updateAutotile(int row, int col);
    void updateAutotilesNear(int row, int col);
    // Rebuilds the display tiles of the cells on screen; x, y: the layer's
    // scroll position in drawing pixels (scene pixels times the asset scale).
    void draw(int x, int y);
    // Whether draw(x, y) would build the display tiles that are there now:
    // the same cells on screen at the same scale, and no cell set or cleared
    // since the last draw. A camera that moves inside the same cells needs
    // no redraw; a change of the tiles' images is the caller's to tell.
    bool drawnAt(int x, int y) const;
    // After a change of Engine::SCALE: every tile map spans the scene at the
    // new scale, and the next draw rebuilds the display tiles.
    void updateScale() override;
    // The tile map of one tile image, made on first use.
    std::shared_ptr<platform::display::Tilemap> getTilemap(const std::shared_ptr<platform::display::Tileset>& tileset);
    // Scene start: a grid becomes an invisible actor with the tile-grid ID at
    // (0, 0) and of the grid's size, with the grid as its mask and no body,
    // that ignores gravity, joins the terrain group (when given) and is in no
    // registry, so that it is never stepped, paused or moved. Nothing
    // without a grid or when already mounted.
    void mountGrid(Engine* engine, Group* terrainGroup);
    // Scene end: the grid actor leaves the terrain group (when given) and is
    // destroyed. The grid itself stays with the layer.
    void unmountGrid(Group* terrainGroup);
    bool inside(int row, int col) const { return row >= 0 && col >= 0 && row < numRows && col < numCols; }

private:
    struct Cells {
        int startCol = 0, startRow = 0, endCol = 0, endRow = 0;
        double scale = 0;
        bool operator==(const Cells&) const = default;
    };
    std::optional<Cells> cellsOnScreen(int x, int y) const;
    std::optional<Cells> drawn_;  // what the display tiles show, when they are up to date
    std::map<const platform::display::Tileset*, int> filled_;  // display tiles set so far by draw, per tile map
};

}  // namespace velmora
