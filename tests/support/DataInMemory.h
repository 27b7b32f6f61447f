#pragma once
// Game data made in code for a test or a benchmark: resources the caller
// owns, lent to the data registry, and an empty game model with the atlases
// asked for. The caller resets Data (and GameModel) before its resources go.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "io/Data.h"
#include "models/Atlas.h"
#include "models/GameModel.h"
#include "models/resource/Resource.h"

namespace velmora::testing {

// The resource as the registry holds it, without owning it.
inline std::shared_ptr<Resource> lent(Resource& resource) {
    return std::shared_ptr<Resource>(std::shared_ptr<Resource>(), &resource);
}

// Publishes data holding only these resources, reading its assets from the
// platform or from the source given.
inline Data& dataWith(std::initializer_list<Resource*> resources) {
    std::vector<std::shared_ptr<Resource>> list;
    for (Resource* r : resources) list.push_back(lent(*r));
    return Data::createInMemory(list);
}
inline Data& dataWith(std::initializer_list<Resource*> resources, AssetSource& assets) {
    std::vector<std::shared_ptr<Resource>> list;
    for (Resource* r : resources) list.push_back(lent(*r));
    return Data::createInMemory(list, assets);
}

// Builds the game model with these atlases (ID, used by every scene); an
// all-scenes atlas starts active, the others inactive.
inline GameModel& gameWithAtlases(std::initializer_list<std::pair<int, bool>> atlases) {
    GameModel::instance = std::make_unique<GameModel>();
    for (const auto& [id, allScenes] : atlases) GameModel::instance->atlases.emplace(id, Atlas(id, "", allScenes, {}));
    return *GameModel::instance;
}

}  // namespace velmora::testing
