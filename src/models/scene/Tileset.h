#pragma once
// A tileset resource: one image cut into equal tiles and the tiles that
// describe them. The image is drawn from a padded copy in which every tile
// has a one-pixel border of its own edge colours, so neighbours never bleed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "models/resource/Resource.h"
#include "models/scene/Tile.h"

namespace velmora {

class Tileset : public Resource {
public:
    // Does not load: the reader loads once the tiles are in place.
    Tileset(int ID, int atlasID, std::string name, int framesAcross, int framesDown, int tileWidth, int tileHeight,
            bool readableImages, std::vector<std::unique_ptr<Tile>> tiles);

    int framesAcross;
    int framesDown;
    int tileWidth;
    int tileHeight;
    std::vector<std::unique_ptr<Tile>> tiles;  // by tile ID; entries may be null
    bool readableImages;
    Tile::Image pixels;
    bool graphicsLoaded = false;
    std::shared_ptr<platform::display::Tileset> flTileset;
    std::map<int, int> sheetMap;

    Tile* getTile(int tileID) const;
    // "assets/graphics/<IMG_BASE>/tileset-<ID>.png"
    std::string imagePath() const;

    // A missing image is traced naming the tileset; tiles keep their own images.
    void loadGraphics() override;
    void unloadGraphics() override;
    void reloadGraphics(int subID) override;
    void setupFLTileset();
    Tile::Image convertPixels(const platform::display::BitmapData& image) const;
    // The source rectangle of a tile in the padded copy: filled into temp,
    // and a copy returned. With framesAcross 0 the text error "Mod by 0 Error.".
    platform::display::Rectangle getImageSourceForTile(int tileID, int tw, int th) const;
    static platform::display::Rectangle temp;

    // Column and row of a frame in the image, framesAcross to a row; the text
    // error "Mod by 0 Error." when framesAcross is 0.
    std::pair<std::int64_t, std::int64_t> cellOf(int frameIndex) const;
};

}  // namespace velmora
