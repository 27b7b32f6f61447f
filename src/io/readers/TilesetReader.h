#pragma once
#include <memory>

#include "io/readers/AbstractReader.h"

namespace velmora {

class MbsTile;
class Tile;
class Tileset;

class TilesetReader : public AbstractReader {
public:
    // The largest tile ID a tile layer can name.
    static constexpr int MAX_TILE_ID = 32767;

    bool accepts(std::string_view typeName) const override { return typeName == "MbsTileset"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;
    std::unique_ptr<Tile> readTile(MbsTile& record, Tileset& tileset) const;
};

}  // namespace velmora
