/*
 * Keeps the ordered tile list and the map's own size. Adding goes through addTileAt, which refuses
 * null and moves a tile that is already present, so the list holds no nulls and no tile twice.
 * Lookups compare addresses, not the tiles' values, and scan the list from the start.
 */
#include "platform/display/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "platform/Trace.h"

namespace platform::display {

Tilemap::Tilemap(int width, int height, std::shared_ptr<Tileset> tileset, bool smoothing)
    : DisplayObject(DisplayKind::TILEMAP),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tileset_(std::move(tileset)),
      smoothing_(smoothing) {}

std::shared_ptr<Tile> Tilemap::addTile(std::shared_ptr<Tile> tile) { return addTileAt(std::move(tile), numTiles()); }

std::shared_ptr<Tile> Tilemap::addTileAt(std::shared_ptr<Tile> tile, int index) {
    if (!tile) {
        trace("addTile with a null tile: ignored");
        return nullptr;
    }
    // Taken out before the index is clamped, so the index counts positions without the tile. With
    // tiles A, B, C, adding A at 2 gives B, C, A; addTile(A) passes 3, which is clamped to 2 with
    // the same result.
    int present = getTileIndex(tile.get());
    if (present >= 0) tiles_.erase(tiles_.begin() + present);
    index = std::clamp(index, 0, numTiles());
    tiles_.insert(tiles_.begin() + index, tile);
    return tile;
}

std::shared_ptr<Tile> Tilemap::removeTile(const Tile* tile) {
    int i = getTileIndex(tile);
    if (i < 0) return nullptr;
    return removeTileAt(i);
}

std::shared_ptr<Tile> Tilemap::removeTileAt(int index) {
    if (index < 0 || index >= numTiles()) return nullptr;
    // Copied before the erase so that the caller still gets the tile.
    auto t = tiles_[index];
    tiles_.erase(tiles_.begin() + index);
    return t;
}

void Tilemap::removeTiles(int beginIndex, int endIndex) {
    beginIndex = std::max(beginIndex, 0);
    // endIndex is inclusive. On an empty map it becomes -1, below beginIndex, and nothing is
    // erased.
    endIndex = std::min(endIndex, numTiles() - 1);
    if (beginIndex > endIndex) return;
    tiles_.erase(tiles_.begin() + beginIndex, tiles_.begin() + endIndex + 1);
}

std::shared_ptr<Tile> Tilemap::getTileAt(int index) const {
    if (index < 0 || index >= numTiles()) return nullptr;
    return tiles_[index];
}

int Tilemap::getTileIndex(const Tile* tile) const {
    for (int i = 0; i < numTiles(); ++i)
        if (tiles_[i].get() == tile) return i;
    return -1;
}

double Tilemap::width() const { return DisplayObject::width(); }
double Tilemap::height() const { return DisplayObject::height(); }

// The fraction is cut off (99.9 gives 99), and zero, a negative number or NaN gives 0.
void Tilemap::setWidth(double w) { width_ = w > 0 ? static_cast<int>(w) : 0; }
void Tilemap::setHeight(double h) { height_ = h > 0 ? static_cast<int>(h) : 0; }

}  // namespace platform::display
