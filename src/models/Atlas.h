#pragma once
#include <string>
#include <vector>

namespace velmora {

// A texture atlas: the resources whose graphics load and unload together.
// An all-scenes atlas starts active; only the data loader changes `active`.
struct Atlas {
    Atlas(int ID, std::string name, bool allScenes, std::vector<int> members)
        : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members)) {}
    int ID;
    std::string name;
    bool allScenes;
    bool active;
    std::vector<int> members;
};

}  // namespace velmora
