#include "models/scene/Tileset.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {

using platform::display::BitmapData;
using platform::display::Point;
using platform::display::Rectangle;


Tileset::Tileset(int ID_, int atlasID_, std::string name_, int framesAcross_, int framesDown_, int tileWidth_,
                 int tileHeight_, bool readableImages_, std::vector<std::unique_ptr<Tile>> tiles_)
    : Resource(ID_, std::move(name_), atlasID_),
      // A grid of 0 would divide by zero when tiles are placed.
      framesAcross(std::max(1, framesAcross_)),
      framesDown(framesDown_),
      tileWidth(tileWidth_),
      tileHeight(tileHeight_),
      tiles(std::move(tiles_)),
      readableImages(readableImages_) {}

Tile* Tileset::getTile(int tileID) const {
    return tileID >= 0 && static_cast<size_t>(tileID) < tiles.size() ? tiles[static_cast<size_t>(tileID)].get()
                                                                      : nullptr;
}

std::string Tileset::imagePath() const {
    return "assets/graphics/" + Engine::IMG_BASE + "/tileset-" + std::to_string(ID) + ".png";
}

void Tileset::loadGraphics() {
    if (graphicsLoaded) return;
    const std::string path = imagePath();
    try {
        pixels = Data::assets().image(path, false);
        if (!pixels) platform::warning("Tileset " + sID + ": image " + path + " is missing");
    } catch (const std::exception& e) {
        pixels = nullptr;
        platform::warning("Tileset " + sID + ": image " + path + " cannot be read (" + e.what() + ")");
    }
    for (auto& t : tiles)
        if (t) t->loadGraphics();
    setupFLTileset();
    if (Config::disposeImages && !readableImages && pixels) pixels->dispose();
    graphicsLoaded = true;
}

void Tileset::unloadGraphics() {
    if (!graphicsLoaded) return;
    if (pixels && pixels->readable()) pixels->dispose();
    pixels = nullptr;
    flTileset = nullptr;
    for (auto& t : tiles)
        if (t) t->unloadGraphics();
    graphicsLoaded = false;
}

void Tileset::reloadGraphics(int subID) {
    if (subID == -1) {
        unloadGraphics();
        loadGraphics();
        for (auto& t : tiles)
            if (t) t->updateSource = true;
    } else if (Tile* t = getTile(subID)) {
        t->unloadGraphics();
        t->loadGraphics();
    }
    // The running engine redraws its tile layers at the next drawing pass.
    if (Engine* engine = Engine::current()) engine->tileUpdated = true;
}

namespace {

// A tile's size in the scaled image. The record's size comes from a file: a
// damaged one times the scale may not fit an int, and no image is wider than
// an int anyway, so it is held there (such a tile fits no image).
int scaledCell(int size) {
    return static_cast<int>(std::clamp(size * Engine::SCALE, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

Tile::Image Tileset::convertPixels(const BitmapData& image) const {
    const int tw = scaledCell(tileWidth), th = scaledCell(tileHeight);
    const int across = tw > 0 ? image.width() / tw : 0, down = th > 0 ? image.height() / th : 0;
    auto out = std::make_shared<BitmapData>(image.width() + 2 * across, image.height() + 2 * down, true, 0);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            const int x0 = 1 + c * (tw + 2), y0 = 1 + r * (th + 2);
            out->copyPixels(image, Rectangle(c * tw, r * th, tw, th), Point(x0, y0));
            for (int x = 0; x < tw; ++x) {
                out->setPixel32(x0 + x, y0 - 1, out->getPixel32(x0 + x, y0));
                out->setPixel32(x0 + x, y0 + th, out->getPixel32(x0 + x, y0 + th - 1));
            }
            for (int y = 0; y < th; ++y) {
                out->setPixel32(x0 - 1, y0 + y, out->getPixel32(x0, y0 + y));
                out->setPixel32(x0 + tw, y0 + y, out->getPixel32(x0 + tw - 1, y0 + y));
            }
        }
    return out;
}

void Tileset::setupFLTileset() {
    sheetMap.clear();
    if (!pixels) return;
    flTileset = std::make_shared<platform::display::Tileset>(convertPixels(*pixels));
    // A frame outside the image would show pixels of no tile: such a tile is
    // traced and left out (drawn as an empty cell).
    const int tw = scaledCell(tileWidth), th = scaledCell(tileHeight);
    const int across = tw > 0 ? pixels->width() / tw : 0, down = th > 0 ? pixels->height() / th : 0;
    // framesAcross is a public field a caller may have set to 0 (or below)
    // since construction: a reload then refuses the rectangles with a trace,
    // rather than raising from the middle of a reload of every resource.
    if (framesAcross <= 0) {
        platform::trace("Tileset " + sID + ": " + std::to_string(framesAcross) +
                        " frames across; no tile of it is drawn");
        return;
    }
    for (auto& t : tiles) {
        if (!t) continue;
        const auto [col, row] = cellOf(t->frameIndex);
        const bool ownImage = t->data || !t->autotiles.empty();  // drawn from its own strip
        if (!ownImage && (t->frameIndex < 0 || col >= across || row >= down)) {
            platform::trace("Tileset " + sID + ", tile " + std::to_string(t->tileID) + ": frame " +
                            std::to_string(t->frameIndex) + " is outside its image of " + std::to_string(across) +
                            " x " + std::to_string(down) + " tiles; the tile is not drawn");
            continue;
        }
        sheetMap[t->tileID] = flTileset->addRect(getImageSourceForTile(t->tileID, tileWidth, tileHeight));
    }
}

Rectangle Tileset::temp;

std::pair<std::int64_t, std::int64_t> Tileset::cellOf(int frameIndex) const {
    if (framesAcross == 0) throw TextError("Mod by 0 Error.");
    // 64 bits: the lowest frame over -1 across does not fit an int. The row
    // is the floor of the division and the column what is left of it, so a
    // negative frame lies in a row above the image (frame -1 with 3 across
    // is column 2 of row -1), not folded back into row 0.
    const std::int64_t frame = frameIndex, perRow = framesAcross;
    std::int64_t row = frame / perRow;
    if (frame % perRow != 0 && (frame < 0) != (perRow < 0)) --row;
    return {frame - row * perRow, row};
}

Rectangle Tileset::getImageSourceForTile(int tileID, int tw, int th) const {
    const double s = Engine::SCALE;
    if (Tile* t = getTile(tileID)) {
        const auto [col, row] = cellOf(t->frameIndex);
        // In doubles: a damaged size times the column does not fit an int.
        temp = Rectangle(double(col) * tw * s + 2.0 * col + 1, double(row) * th * s + 2.0 * row + 1, tw * s, th * s);
    } else {
        temp = Rectangle(0, 0, tw * s, th * s);
    }
    return temp;
}

}  // namespace velmora
