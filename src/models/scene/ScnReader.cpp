/*
 * Decodes a scene's tile-layer bytes into TileLayer objects with their collision grids. ScnCursor
 * does the bounds-checked reads, and SceneGeometry turns pixel sizes into cell counts and refuses
 * excessive ones before storage is sized by them. readRawLayers reads the table of block sizes,
 * then lets readBlock decode the blocks in turn; readRawLayer does the same for a single block.
 * Damaged sizes and counts leave as a ScnError, while unknown tilesets or tiles just give empty
 * cells.
 */
#include "models/scene/ScnReader.h"

#include "platform/Trace.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "io/Data.h"
#include "models/resource/Resource.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"

namespace velmora {

ScnCursor::ScnCursor(const std::vector<std::uint8_t>& bytes, std::string file)
    : bytes_(bytes), file_(std::move(file)) {}

// The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not
// overflow a signed int: FF FF FF FE reads as -2. A failed need throws before the position moves.
std::int32_t ScnCursor::int32(const char* what) {
    need(4, what);
    const std::uint32_t v = (std::uint32_t(bytes_[pos_]) << 24) | (std::uint32_t(bytes_[pos_ + 1]) << 16) |
                            (std::uint32_t(bytes_[pos_ + 2]) << 8) | std::uint32_t(bytes_[pos_ + 3]);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

// The cast to 16 bits brings back the sign: 01 02 reads as 258, FF FF as -1.
std::int16_t ScnCursor::int16() {
    need(2, "a run");
    const auto v = static_cast<std::uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::int16_t>(v);
}

// Compares with the bytes left instead of adding n to the position, so a huge n cannot wrap
// around. After a seek past the end, left is 0 and any read of a byte or more throws.
void ScnCursor::need(std::size_t n, const char* what) const {
    if (left() < n)
        throw ScnError(file_ + ": file ends at byte " + std::to_string(bytes_.size()) + " inside " + what + " at byte " +
                       std::to_string(pos_));
}

void SceneGeometry::check(const std::string& fileName) const {
    // Tested first because the cell counts below divide by the tile size.
    if (tileWidth <= 0 || tileHeight <= 0)
        throw ScnError(fileName + ": tile size " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                       " (must be at least 1 x 1)");
    if (sceneWidth < 0 || sceneHeight < 0)
        throw ScnError(fileName + ": scene size " + std::to_string(sceneWidth) + " x " + std::to_string(sceneHeight) +
                       " is negative");
    // Every tile layer holds a tile and an autotile flag per cell, the grid a bit:
    // the number of cells comes from the scene record, so bound it before
    // anything is sized by it (a damaged 2e9 x 2e9 scene in 1-pixel tiles would
    // ask for 4e18 cells). A column or a row of none still has its cells of the other.
    const std::int64_t columns = std::max(1, sceneWidth / tileWidth), rows = std::max(1, sceneHeight / tileHeight);
    // The product is taken in 64 bits, where two int factors cannot overflow. 2048 x 2048 cells
    // just pass, 2049 x 2048 throw.
    if (columns * rows > MAX_CELLS)
        throw ScnError(fileName + ": scene size " + std::to_string(sceneWidth) + " x " + std::to_string(sceneHeight) +
                       " in tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) + " makes " +
                       std::to_string(sceneWidth / tileWidth) + " x " + std::to_string(sceneHeight / tileHeight) +
                       " cells, more than the " + std::to_string(MAX_CELLS) + " a layer may have");
}

void SceneGeometry::checkLayers(int layers, const std::string& fileName) const {
    check(fileName);
    // Each tile layer holds every cell: a damaged layer count must not multiply them past reason.
    const std::int64_t cells = std::int64_t(std::max(1, sceneWidth / tileWidth)) * std::max(1, sceneHeight / tileHeight);
    // With 100 x 100 cells, 1,677 layers make 16,770,000 cells and pass; 1,678 make 16,780,000 and
    // throw. check has already bounded the cells, so the product fits in 64 bits.
    if (cells * layers > MAX_SCENE_CELLS)
        throw ScnError(fileName + ": " + std::to_string(layers) + " tile layers of " + std::to_string(cells) +
                       " cells make more than the " + std::to_string(MAX_SCENE_CELLS) + " cells a scene may have");
}

// The division drops a partial tile: a scene 100 pixels wide in 32-pixel tiles has 3 columns, and
// the last 4 pixels belong to no cell.
int SceneGeometry::columns(const std::string& fileName) const {
    check(fileName);
    return sceneWidth / tileWidth;
}

int SceneGeometry::rows(const std::string& fileName) const {
    check(fileName);
    return sceneHeight / tileHeight;
}

namespace {

// Decodes one block at the cursor. The caller keeps seen and animated across blocks, so a tile
// used in several layers is still listed once, at its first use.
std::shared_ptr<TileLayer> readBlock(ScnCursor& in, std::int32_t size, const SceneGeometry& g, const std::string& file,
                                     std::vector<Tile*>& animated, std::unordered_set<Tile*>& seen,
                                     const ScnReader::Lookup& lookup) {
    const std::size_t start = in.pos();
    // The size is signed, so this also stops negative values before the cast to size_t would make
    // them huge.
    if (size < 8)
        throw ScnError(file + ": layer block at byte " + std::to_string(start) + " has size " + std::to_string(size) +
                       " (at least 8 bytes: layer ID and a second word)");
    // The whole block must be present before the layer is allocated. The runs lie within the
    // stated size, so their reads cannot meet the end of the file.
    in.need(static_cast<std::size_t>(size), "a layer block");
    const int columns = g.columns(file), rows = g.rows(file);
    const int layerID = in.int32("a layer block");
    in.int32("a layer block");  // not used
    auto layer = std::make_shared<TileLayer>(layerID, g.tileWidth, g.tileHeight, columns, rows);
    // A scene smaller than one tile has no cells, hence no grid.
    if (g.sceneWidth > 0 && g.sceneHeight > 0)
        layer->grid = std::make_shared<Grid>(g.sceneWidth, g.sceneHeight, g.tileWidth, g.tileHeight);

    // Bytes that do not make up a whole run are left out: a size of 30 leaves 22 bytes after the
    // head, which is 2 runs and 6 bytes that the final seek passes over.
    const std::int64_t runs = (static_cast<std::int64_t>(size) - 8) / 8;
    // With no columns or no rows this is 0, so the cell loop does not run and never divides by
    // zero columns.
    const std::int64_t cells = static_cast<std::int64_t>(rows) * columns;
    std::int64_t cell = 0;
    for (std::int64_t i = 0; i < runs; ++i) {
        int flag = in.int16();
        const int tilesetID = in.int16();
        const int tileID = in.int16();
        const int length = in.int16();
        // Negative flags fold onto the values from 0 up: -1 becomes 0, -2 becomes 1, -32768
        // becomes 32767.
        if (flag < 0) flag = -(flag + 1);
        Tileset* tileset = nullptr;
        // An ID of -1 means no tileset, and a resource of another kind turns null in the cast. The
        // run then still takes up its cells, which keeps the following runs in place.
        if (tilesetID != -1) tileset = dynamic_cast<Tileset*>(lookup ? lookup(tilesetID) : nullptr);
        Tile* tile = nullptr;
        if (tileset && tileID >= 0 && tileID < static_cast<int>(tileset->tiles.size()))
            tile = tileset->tiles[static_cast<std::size_t>(tileID)].get();
        // Cells past the last row cannot be stored: the rest of the run is ignored.
        const std::int64_t end = std::min<std::int64_t>(cells, cell + std::max(0, length));
        // cell runs on across the block's runs, row by row: in a layer of 20 columns, cell 45 is
        // row 2, column 5. A length of zero or less covers nothing.
        for (; cell < end; ++cell) {
            const int row = static_cast<int>(cell / columns), col = static_cast<int>(cell % columns);
            layer->setTileAt(row, col, tile, false);
            // An empty cell keeps the flag and the grid bit the new layer started with.
            if (!tile) continue;
            layer->autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = flag;
            // The grid takes the column first, whereas setTileAt takes the row first. A negative
            // collision ID leaves the cell open.
            if (tile->collisionID >= 0 && layer->grid) layer->grid->setTile(col, row, true);
            // A tile with a single duration never changes its frame, so it stays out of the
            // animated list.
            if (tile->durations.size() > 1 && seen.insert(tile).second) animated.push_back(tile);
        }
    }
    // The next block starts where this block's stated size ends, whatever its runs covered.
    in.seek(start + static_cast<std::size_t>(size));
    return layer;
}

// The tilesets of the data loader's registry, unless the caller looks them up itself.
ScnReader::Lookup orRegistry(const ScnReader::Lookup& lookup) {
    return lookup ? lookup : ScnReader::Lookup([](int ID) { return Data::resource(ID); });
}

}  // namespace

std::shared_ptr<TileLayer> ScnReader::readRawLayer(ScnCursor& in, std::int32_t size, const SceneGeometry& geometry,
                                                   const std::string& fileName, std::vector<Tile*>& animatedTiles,
                                                   const Lookup& lookup) {
    geometry.check(fileName);
    // Starts from the tiles already listed, so successive calls with the same vector add no tile
    // twice.
    std::unordered_set<Tile*> seen(animatedTiles.begin(), animatedTiles.end());
    return readBlock(in, size, geometry, fileName, animatedTiles, seen, orRegistry(lookup));
}

ScnReader::TileLayers ScnReader::readRawLayers(const std::vector<std::uint8_t>* bytes, int depth,
                                               const SceneGeometry& geometry, const std::string& fileName,
                                               std::vector<Tile*>& animatedTiles, const Lookup& lookup) {
    TileLayers result;
    geometry.check(fileName);
    if (!bytes) {
        if (depth > 0)
            platform::warning(fileName + ": the tile-layer file is missing; the scene's " + std::to_string(depth) +
                              " tile layers stay empty");
        return result;
    }
    // Must come before the cast below, which would turn a negative count into an enormous one.
    if (depth < 0) throw ScnError(fileName + ": negative layer count " + std::to_string(depth));
    ScnCursor in(*bytes, fileName);
    // Ties the layer count to the file's real length before memory is reserved for it: 40 bytes
    // allow at most 10 layers.
    in.need(static_cast<std::size_t>(depth) * 4, "the block sizes");
    geometry.checkLayers(depth, fileName);
    std::vector<std::int32_t> sizes;
    sizes.reserve(static_cast<std::size_t>(depth));
    // The sizes stand together ahead of the blocks, so all are read before the first block.
    for (int i = 0; i < depth; ++i) sizes.push_back(in.int32("the block sizes"));
    const Lookup find = orRegistry(lookup);
    std::unordered_set<Tile*> seen(animatedTiles.begin(), animatedTiles.end());
    for (std::int32_t size : sizes) {
        auto layer = readBlock(in, size, geometry, fileName, animatedTiles, seen, find);
        const int id = layer->layerID;
        // If two blocks carry the same layer ID, the later one replaces the earlier, whose
        // animated tiles stay in the list.
        result[id] = std::move(layer);
    }
    return result;
}

}  // namespace velmora
