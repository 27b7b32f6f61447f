#include <algorithm>
#include <string>

#include "io/mbs/MbsRecords.h"
#include "io/readers/ReaderUtils.h"
#include "io/readers/TilesetReader.h"
#include "models/GameModel.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Tileset.h"
#include "platform/Trace.h"

namespace velmora {

std::shared_ptr<Resource> TilesetReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsTileset&>(object);
    auto tileset = std::make_shared<Tileset>(r.getId(), r.getAtlasID(), r.getName(), r.getAcross(), r.getDown(),
                                             r.getTileWidth(), r.getTileHeight(), r.getReadableImages(),
                                             std::vector<std::unique_ptr<Tile>>{});
    MbsList<MbsTile>& tiles = r.getTiles();
    for (int i = 0; i < tiles.length(); ++i) {
        MbsTile& t = tiles.getNextObject();
        const int id = t.getId();
        // Tile layers name tiles by 16-bit IDs: a tile outside them could never
        // be shown, and a huge ID from a damaged file must not size the list.
        if (id < 0 || id > MAX_TILE_ID) {
            platform::trace("Tileset " + tileset->sID + ": a tile with ID " + std::to_string(id) + " is left out");
            continue;
        }
        auto tile = readTile(t, *tileset);
        if (static_cast<size_t>(id) >= tileset->tiles.size()) tileset->tiles.resize(static_cast<size_t>(id) + 1);
        tileset->tiles[static_cast<size_t>(id)] = std::move(tile);
    }
    if (tileset->isAtlasActive()) tileset->loadGraphics();
    return tileset;
}

std::unique_ptr<Tile> TilesetReader::readTile(MbsTile& r, Tileset& tileset) const {
    const int id = r.getId(), collision = r.getCollision(), frames = r.getFrames();
    std::string metadata = r.getMetadata();
    std::vector<int> durations = roundedDurations(r.getDurations());
    std::shared_ptr<AutotileFormat> format;
    const int autotile = r.getAutotile();
    if (autotile != -1) {
        auto& formats = GameModel::get().autotileFormats;
        auto it = formats.find(autotile);
        if (it != formats.end()) format = it->second;
    }
    std::optional<std::map<int, int>> mergeSet;
    MbsIntList& merge = r.getAutotileMerge();
    if (merge.length() > 0) {
        mergeSet.emplace();
        for (int i = 0; i < merge.length(); ++i) {
            int t = merge.readInt();
            (*mergeSet)[t] = t;
        }
    }
    return std::make_unique<Tile>(id, collision, std::move(metadata), frames, std::move(durations), format,
                                  std::move(mergeSet), &tileset);
}

}  // namespace velmora
