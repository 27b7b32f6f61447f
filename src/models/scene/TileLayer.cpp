#include "models/scene/TileLayer.h"

#include <utility>

#include "models/scene/AutotileFormat.h"
#include "models/scene/Tile.h"
#include "platform/display/Tilemap.h"

namespace velmora {

namespace {
// Neighbour offsets (column, row) of the autotile flags.
constexpr std::pair<int, std::pair<int, int>> FLAG_OFFSETS[] = {
    {1, {-1, -1}}, {2, {1, -1}}, {4, {1, 1}}, {8, {-1, 1}}, {16, {-1, 0}}, {32, {0, -1}}, {64, {1, 0}}, {128, {0, 1}},
};
}  // namespace

TileLayer::TileLayer(int layerID, int tileWidth, int tileHeight, int numCols, int numRows)
    : layerID(layerID),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      numRows(numRows < 0 ? 0 : numRows),
      numCols(numCols < 0 ? 0 : numCols) {
    clear();
}

TileLayer::~TileLayer() = default;

void TileLayer::clear() {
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
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = tile;
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
    if (updateAutotile) updateAutotilesNear(row, col);
}

void TileLayer::updateAutotile(int row, int col) {
    Tile* t = getTileAt(row, col);
    if (!t || t->autotiles.empty() || !t->autotileFormat) return;
    int flags = 0;
    // The border of the layer counts as the autotile continuing.
    for (const auto& [flag, offset] : FLAG_OFFSETS) {
        const int r = row + offset.second, c = col + offset.first;
        if (inside(r, c) && getTileAt(r, c) != t) flags |= flag;
    }
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
        t->autotileFormat->animIndex[static_cast<std::size_t>(flags)];
}

void TileLayer::updateAutotilesNear(int row, int col) {
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (inside(r, c)) updateAutotile(r, c);
}

}  // namespace velmora
