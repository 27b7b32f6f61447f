#pragma once
#include <string>

namespace velmora {

// A collision group of the game data.
struct GroupDef {
    GroupDef(int ID, std::string name) : ID(ID), name(std::move(name)) {}
    int ID;
    std::string name;
};

}  // namespace velmora
