#pragma once
#include "content/ContentModel.h"

#include <string>
#include <vector>

namespace tools {

// Writes the game data files of a ContentModel: assets/data/game.mbs,
// scenes.mbs, resources.mbs, behaviors.mbs and per scene scene-<ID>.mbs and
// scene-<ID>.scn. The model's image sizes must be known (art rendered).
class DataCompiler {
public:
    // Returns the written files, relative to outDir.
    static std::vector<std::string> compile(const ContentModel& model, const std::string& outDir);

    // The tile-layer file of a scene: one block per actor layer, big-endian.
    // With the model, autotile cells carry the variant their neighbours give.
    static std::vector<unsigned char> tileLayerFile(const SceneDef& scene, const ContentModel* model = nullptr);
    // The autotile variant of the cell (row, col) of a layer's grid of tile
    // IDs (-1 empty), as the engine computes it when a tile changes.
    static int autotileVariant(const std::vector<int>& grid, int columns, int rows, int row, int col);
};

} // namespace tools
