/*
 * Builds a resource's identity text, answers whether its atlas is active, and reloads by unloading
 * first.
 */
#include "models/resource/Resource.h"

#include "models/GameModel.h"

namespace velmora {

// sID reads the member name, since name_ is already moved from; name must therefore stay declared
// before sID. ID 7 and "Hero" give "7,Hero".
Resource::Resource(int ID_, std::string name_, int atlasID_)
    : ID(ID_), atlasID(atlasID_), name(std::move(name_)), sID(std::to_string(ID_) + "," + name) {}

void Resource::reloadGraphics(int) {
    unloadGraphics();
    loadGraphics();
}

bool Resource::isAtlasActive() const { return GameModel::instance && GameModel::instance->isAtlasActive(atlasID); }

}  // namespace velmora
