#pragma once
// One tile of a tileset: its collision shape, metadata, frame in the tileset
// image and, for animated tiles, frame durations; an autotile also has one
// variant per distinct corner set of its format.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tileset.h"

namespace velmora {

class AutotileFormat;
class Corners;
class Tileset;

class Tile {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;

    Tile(int tileID, int collisionID, std::string metadata, int frameIndex, std::vector<int> durations,
         std::shared_ptr<AutotileFormat> autotileFormat, std::optional<std::map<int, int>> autotileMergeSet,
         Tileset* parent);

    int tileID;
    int collisionID;
    std::string metadata;
    int frameIndex;
    Tileset* parent;
    std::shared_ptr<AutotileFormat> autotileFormat;
    std::vector<std::unique_ptr<Tile>> autotiles;
    std::optional<std::map<int, int>> autotileMergeSet;
    Image pixels;
    std::vector<int> durations;
    int currFrame = 0;
    int currTime = 0;
    bool updateSource = false;
    std::shared_ptr<platform::display::Tileset> data;
    // Declared for scripts that read it; the frames are data's rectangles.
    std::vector<Image> frames;
    // The scratch quarter-tile rectangle of autotile composition: its width
    // and height are the quarter-tile size while the variants are made.
    static platform::display::Rectangle dummyRect;
    // The graphics are loaded (set by loadGraphics, cleared by unloadGraphics),
    // so that the tile's construction and its tileset's load decode its image once.
    bool graphicsLoaded = false;

    void update(double elapsedTime);
    platform::display::Rectangle getSource(double tw, double th) const;
    // dummyRect moved to the quarter at corner (in quarters) of the frame
    // block at offset: x = width x corner.x + offset, y = height x corner.y.
    static platform::display::Rectangle& sourceRect(const platform::display::Point& corner, int offset);
    void loadGraphics();
    void unloadGraphics();
    void loadAnimationPixels(Image image);
    std::vector<Image> createAutotileAnimations(const platform::display::BitmapData& image,
                                                const AutotileFormat& format) const;
};

}  // namespace velmora
