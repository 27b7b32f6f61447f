#pragma once
// The smallest game the engine starts on: a game record without groups or
// atlases, no resources, no behaviour definitions, and one empty scene of the
// given size per ID (a scene with no layers gets the default one), each with
// the given scene behaviours attached (no values), written with the record
// writer into memory assets.
#include <vector>

#include "support/MemoryAssets.h"

namespace velmora::testing {

void addMinimalGame(test::MemoryAssets& assets, int width, int height, const std::vector<int>& sceneIDs,
                    const std::vector<int>& sceneBehaviorIDs = {});

}  // namespace velmora::testing
