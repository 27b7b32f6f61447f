/*
 * Declares a display leaf whose tiles are plain shared objects in a vector rather than children in
 * the display tree. Callers may keep a tile and change its fields after adding it, since the map
 * holds the same object. The content bounds and the hit test depend on the map's size alone,
 * wherever the tiles lie.
 */
#pragma once
#include <climits>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Tile.h"
#include "platform/display/Tileset.h"

namespace platform::display {

// A leaf that draws many tiles of one image in one batch, clipped to its
// own width x height. Setting width or height changes that size, not the
// scale.
class Tilemap : public DisplayObject {
public:
    // The tile set may be left null and given later with setTileset.
    Tilemap(int width, int height, std::shared_ptr<Tileset> tileset = nullptr, bool smoothing = true);

    const std::shared_ptr<Tileset>& tileset() const { return tileset_; }
    void setTileset(std::shared_ptr<Tileset> t) { tileset_ = std::move(t); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }
    bool tileAlphaEnabled() const { return tileAlphaEnabled_; }
    void setTileAlphaEnabled(bool v) { tileAlphaEnabled_ = v; }

    // Returns the tile passed in, or null when it was null. A tile already in the map moves to the
    // end.
    std::shared_ptr<Tile> addTile(std::shared_ptr<Tile> tile);
    // index is clamped into 0..numTiles.
    std::shared_ptr<Tile> addTileAt(std::shared_ptr<Tile> tile, int index);
    // Returns the removed tile, or null when it is not in the map.
    std::shared_ptr<Tile> removeTile(const Tile* tile);
    std::shared_ptr<Tile> removeTileAt(int index);
    // Both ends are included and cut to the list; the defaults remove every tile.
    void removeTiles(int beginIndex = 0, int endIndex = INT_MAX);
    std::shared_ptr<Tile> getTileAt(int index) const;
    int getTileIndex(const Tile* tile) const;
    bool contains(const Tile* tile) const { return getTileIndex(tile) >= 0; }
    int numTiles() const { return static_cast<int>(tiles_.size()); }
    const std::vector<std::shared_ptr<Tile>>& tiles() const { return tiles_; }

    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    // The stored size, whereas width() and height() go through DisplayObject.
    int mapWidth() const { return width_; }
    int mapHeight() const { return height_; }

    Rectangle contentBounds() const override { return Rectangle(0, 0, width_, height_); }
    // A point between tiles counts as a hit too.
    bool hitTestContent(double x, double y) const override { return contentBounds().contains(x, y); }

private:
    int width_;
    int height_;
    std::shared_ptr<Tileset> tileset_;
    bool smoothing_;
    bool tileAlphaEnabled_ = true;
    // Changed only by the add and remove methods; tiles() hands it out read-only.
    std::vector<std::shared_ptr<Tile>> tiles_;
};

}  // namespace platform::display
