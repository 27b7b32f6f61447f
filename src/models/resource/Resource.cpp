#include "models/resource/Resource.h"

namespace velmora {

std::function<bool(int)> Resource::atlasActive;
std::function<Resource*(int)> Resource::registry;

Resource::Resource(int ID_, std::string name_, int atlasID_)
    : ID(ID_), atlasID(atlasID_), name(std::move(name_)), sID(std::to_string(ID_) + "," + name) {}

void Resource::reloadGraphics(int) {
    unloadGraphics();
    loadGraphics();
}

bool Resource::isAtlasActive() const { return atlasActive && atlasActive(atlasID); }

void Resource::resetStatics() {
    atlasActive = nullptr;
    registry = nullptr;
}

}  // namespace velmora
