#pragma once
// Reader of a scene's tile-layer file ("assets/data/scene-<ID>.scn"): big-endian,
// first one int32 block size per tile layer, then the blocks; a block is the
// int32 layer ID, an unused int32 and 8-byte runs (int16 autotile flag, int16
// tileset ID, int16 tile ID, int16 run length) that fill the layer's cells row
// by row.
//
// Hostile files end in a ScnError naming the file: a block size smaller than
// its head or running past the end of the file, a zero or negative tile size,
// a scene of more cells than a layer may have.
// Runs that cover more cells than the layer has are cut at the last cell, and
// the next block always starts where the stated size of this one ends.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

class Resource;
class Tile;
class TileLayer;

class ScnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reading position in a tile-layer file's bytes: bounds-checked
// big-endian reads; reading past the end throws a ScnError naming the file.
class ScnCursor {
public:
    // The bytes must outlive the reader.
    ScnCursor(const std::vector<std::uint8_t>& bytes, std::string file);

    std::size_t pos() const { return pos_; }
    std::size_t left() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    void seek(std::size_t p) { pos_ = p; }
    std::int32_t int32(const char* what);
    std::int16_t int16();
    void need(std::size_t n, const char* what) const;

private:
    const std::vector<std::uint8_t>& bytes_;
    std::string file_;
    std::size_t pos_ = 0;
};

struct SceneGeometry {
    int sceneWidth = 0;
    int sceneHeight = 0;
    int tileWidth = 0;
    int tileHeight = 0;

    // At most 4,194,304 cells (2048 x 2048 tiles: a scene of 65536 pixels
    // square in 32-pixel tiles), about 50 MB per tile layer; more is a damaged
    // scene record.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 22;
    // The cells of all tile layers of a scene together: 16,777,216, about
    // 200 MB (four layers of the largest size, hundreds of a common one).
    static constexpr std::int64_t MAX_SCENE_CELLS = std::int64_t(1) << 24;

    // floor(sceneWidth / tileWidth) and floor(sceneHeight / tileHeight);
    // a tile size below 1, a negative scene size or more than MAX_CELLS cells
    // throw a ScnError naming fileName.
    int columns(const std::string& fileName) const;
    int rows(const std::string& fileName) const;
    void check(const std::string& fileName) const;
    // check, and `layers` tile layers hold at most MAX_SCENE_CELLS cells.
    void checkLayers(int layers, const std::string& fileName) const;
};

class ScnReader {
public:
    using TileLayers = std::map<int, std::shared_ptr<TileLayer>>;
    using Lookup = std::function<Resource*(int ID)>;

    // bytes null: the file is missing and no layer has tiles. Animated tiles
    // met in the cells are appended to animatedTiles once each, in order of
    // first use. lookup finds tilesets by resource ID (null: the registry).
    static TileLayers readRawLayers(const std::vector<std::uint8_t>* bytes, int depth, const SceneGeometry& geometry,
                                    const std::string& fileName, std::vector<Tile*>& animatedTiles,
                                    const Lookup& lookup = nullptr);

    // One tile layer from the layer block of `size` bytes at the reading
    // position; the position then stands where the block's stated size ends.
    static std::shared_ptr<TileLayer> readRawLayer(ScnCursor& bytes, std::int32_t size, const SceneGeometry& geometry,
                                                   const std::string& fileName, std::vector<Tile*>& animatedTiles,
                                                   const Lookup& lookup = nullptr);

    // The path of a scene's tile-layer file.
    static std::string path(int sceneID) { return "assets/data/scene-" + std::to_string(sceneID) + ".scn"; }
};

}  // namespace velmora
