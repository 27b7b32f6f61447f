// The engine's side of tiles set at run time: the actors that make solid
// tiles solid in normal physics leave the scene here.
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"

namespace velmora {

bool Engine::removeDynamicTile(const std::string& key) {
    auto it = dynamicTiles.find(key);
    if (it == dynamicTiles.end()) return false;
    std::shared_ptr<Actor> tile = std::move(it->second);
    dynamicTiles.erase(it);
    if (!tile) return true;
    if (actors) {
        if (Group* terrain = actors->getGroup(GameModel::TERRAIN_ID)) terrain->removeChild(tile.get());
        actors->removeActorFromLayer(*tile);
    }
    tile->destroy();
    removedDynamicTiles.push_back(std::move(tile));
    return true;
}

}  // namespace velmora
