#pragma once
// The grid of tiles of one interactive layer: row-major cells, each empty or
// holding a tile of a tileset, the autotile variant shown in each cell, and
// the collision grid the scene file gives the layer.
#include <map>
#include <memory>
#include <vector>

#include "models/collision/Grid.h"
#include "platform/display/Sprite.h"

namespace platform::display {
class Tilemap;
class Tileset;
}  // namespace platform::display

namespace velmora {

class Tile;

class TileLayer : public platform::display::Sprite {
public:
    // tileWidth and tileHeight are the scene's tile size in scene pixels.
    TileLayer(int layerID, int tileWidth, int tileHeight, int numCols, int numRows);
    ~TileLayer() override;

    int layerID;
    int tileWidth;
    int tileHeight;
    int numRows;
    int numCols;
    std::vector<std::vector<Tile*>> rows;  // the resource registry owns the tiles
    std::vector<std::vector<int>> autotileData;
    std::unique_ptr<Grid> grid;
    std::map<const platform::display::Tileset*, std::shared_ptr<platform::display::Tilemap>> tilemaps;
    bool noTiles = true;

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
    // The tile map of one tile image, made on first use.
    std::shared_ptr<platform::display::Tilemap> getTilemap(const std::shared_ptr<platform::display::Tileset>& tileset);
    bool inside(int row, int col) const { return row >= 0 && col >= 0 && row < numRows && col < numCols; }
};

}  // namespace velmora
