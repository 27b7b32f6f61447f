/*
 * Runs a tile's animation and prepares its pixels. loadGraphics fetches the image of an animated
 * or autotile tile; a plain strip goes straight to loadAnimationPixels, while an autotile image is
 * first cut into quarters and composed into one strip per variant. update then steps currFrame
 * through the durations, and getSource turns that frame into a rectangle of the strip. The static
 * dummyRect is scratch space shared by all tiles, so its size must be set before sourceRect is
 * used.
 */
#include "models/scene/Tile.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Tileset.h"
#include "platform/Trace.h"

namespace velmora {

using platform::display::BitmapData;
using platform::display::Point;
using platform::display::Rectangle;


Tile::Tile(int tileID_, int collisionID_, std::string metadata_, int frameIndex_, std::vector<int> durations_,
           std::shared_ptr<AutotileFormat> autotileFormat_, std::optional<std::map<int, int>> autotileMergeSet_,
           Tileset* parent_)
    : tileID(tileID_),
      collisionID(collisionID_),
      metadata(std::move(metadata_)),
      frameIndex(frameIndex_),
      parent(parent_),
      durations(std::move(durations_)) {
    // The merge set is taken over only together with a format; without one it is dropped.
    if (autotileFormat_) {
        autotileFormat = std::move(autotileFormat_);
        autotileMergeSet = std::move(autotileMergeSet_);
        // The variants get their parent only once made: made with it, each
        // animated one would decode the tile's image itself, only for this
        // tile's load to replace it with its composed strip.
        for (int i = 0; i < autotileFormat->autotileArrayLength; ++i) {
            // The variants are made without a format, so they create no variants of their own.
            autotiles.push_back(std::make_unique<Tile>(tileID, collisionID, metadata, frameIndex, durations, nullptr,
                                                       std::nullopt, nullptr));
            autotiles.back()->parent = parent;
        }
    }
    if (parent && parent->isAtlasActive()) loadGraphics();
    // Must follow loadGraphics, which uses currFrame as a counter and leaves it on the last frame.
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

void Tile::update(double elapsedTime) {
    if (durations.size() == 1 || Engine::paused) return;  // animated tiles stand still in a pause
    // Fractions of the elapsed time are dropped: 16.7 counts as 16.
    currTime += static_cast<int>(std::floor(elapsedTime));
    const int d = static_cast<size_t>(currFrame) < durations.size() ? durations[static_cast<size_t>(currFrame)] : 0;
    // A frame lasts until its duration is exceeded: with 100, a time of 100 stays and 101 moves
    // on, carrying over 1. However long the step, one call advances one frame at most.
    if (currTime > d) {
        currTime -= d;
        currFrame = currFrame + 1 >= static_cast<int>(durations.size()) ? 0 : currFrame + 1;
        updateSource = true;
    }
}

Rectangle Tile::dummyRect;

// The corner counts in quarter tiles and the offset in pixels: with a width of 16, corner x 3 and
// offset 128 give x = 176. The next call overwrites the returned rectangle.
Rectangle& Tile::sourceRect(const Point& corner, int offset) {
    dummyRect.x = dummyRect.width * corner.x + offset;
    dummyRect.y = dummyRect.height * corner.y;
    return dummyRect;
}

// Frames lie side by side in a single row: for a tile width of 32, scale 2 and frame 3, the source
// starts at x = 192 and is 64 wide.
Rectangle Tile::getSource(double tw, double th) const {
    const double s = Engine::SCALE;
    return Rectangle(tw * currFrame * s, 0, tw * s, th * s);
}

void Tile::loadGraphics() {
    if (graphicsLoaded) return;
    // Set before loading, so a missing or unreadable image is warned about once and not tried
    // again until unloadGraphics clears the flag.
    graphicsLoaded = true;
    Image image;
    // Other tiles have no image of their own here; for them the image stays null and
    // loadAnimationPixels returns at once.
    if ((durations.size() > 1 || autotileFormat) && parent) {
        const std::string path = "assets/graphics/" + Engine::IMG_BASE + "/tileset-" + std::to_string(parent->ID) +
                                 "-" + std::to_string(tileID) + ".png";
        try {
            image = Data::assets().image(path, false);
            if (!image) platform::warning("Tileset " + parent->sID + ", tile " + std::to_string(tileID) + ": image " +
                                        path + " is missing");
        } catch (const std::exception& e) {
            platform::warning("Tileset " + parent->sID + ", tile " + std::to_string(tileID) + ": image " + path +
                            " cannot be read (" + e.what() + ")");
        }
    }
    if (!autotileFormat) {
        loadAnimationPixels(image);
        return;
    }
    if (!image) return;
    auto images = createAutotileAnimations(*image, *autotileFormat);
    // Variants and composed strips are matched by index, and the shorter list sets the end.
    for (size_t i = 0; i < autotiles.size() && i < images.size(); ++i) autotiles[i]->loadAnimationPixels(images[i]);
}

void Tile::unloadGraphics() {
    graphicsLoaded = false;
    pixels = nullptr;
    data = nullptr;
    for (auto& t : autotiles) t->unloadGraphics();
}

void Tile::loadAnimationPixels(Image image) {
    if (!image || !parent) return;
    pixels = image;
    data = std::make_shared<platform::display::Tileset>(image);
    // A strip with fewer frames than durations: the missing frames show the
    // strip's last frame rather than pixels from outside the image.
    const double frameWidth = parent->tileWidth * Engine::SCALE;
    // Counts whole frames in the strip; a part of a frame at the right edge does not count.
    const int available = frameWidth > 0 ? static_cast<int>(image->width() / frameWidth) : 0;
    const int frames = static_cast<int>(durations.size());
    if (available < std::max(1, frames))
        platform::trace("Tileset " + parent->sID + ", tile " + std::to_string(tileID) + ": its image holds " +
                        std::to_string(available) + " frame(s) of " + std::to_string(std::max(1, frames)));
    for (int a = 0; a < frames; ++a) {
        // For four durations and a strip of two frames, the rectangles show frames 0, 1, 1, 1.
        // Rectangle numbers thus still match frame numbers. getSource reads currFrame, which is
        // why the field serves as the counter.
        currFrame = std::clamp(a, 0, std::max(0, available - 1));
        data->addRect(getSource(parent->tileWidth, parent->tileHeight));
    }
    currFrame = std::max(0, frames - 1);
}

std::vector<Tile::Image> Tile::createAutotileAnimations(const BitmapData& image, const AutotileFormat& format) const {
    std::vector<Image> out;
    const int n = std::max<int>(1, static_cast<int>(durations.size()));
    const int across = std::max(1, format.tilesAcross), down = std::max(1, format.tilesDown);
    // An image 256 wide with 2 frames and 4 tiles across gives tiles 32 wide, hence quarters of
    // 16.
    const int w = image.width() / n / across, h = image.height() / down;
    const int hw = static_cast<int>(w * 0.5), hh = static_cast<int>(h * 0.5);
    dummyRect.width = hw;
    dummyRect.height = hh;
    // Returns a copy, so the shared rectangle can be reused for the next quarter.
    auto quarter = [](const Point& corner, int offset) { return sourceRect(corner, offset); };
    for (const auto& c : format.animCorners) {
        auto img = std::make_shared<BitmapData>(std::max(1, w * n), std::max(1, h));
        // A variant without corners still yields a blank strip, which keeps the later ones at
        // their index.
        if (c) {
            for (int f = 0; f < n; ++f) {
                // Each frame's block in the source is a full set of tiles wide: with 4 across and
                // a width of 32, frame 1 starts at 128, while in the composed strip it starts at
                // 32.
                const int ox = across * f * w;
                img->copyPixels(image, quarter(c->tl, ox), Point(f * w, 0));
                img->copyPixels(image, quarter(c->tr, ox), Point(f * w + hw, 0));
                img->copyPixels(image, quarter(c->br, ox), Point(f * w + hw, hh));
                img->copyPixels(image, quarter(c->bl, ox), Point(f * w, hh));
            }
        }
        out.push_back(std::move(img));
    }
    return out;
}

}  // namespace velmora
