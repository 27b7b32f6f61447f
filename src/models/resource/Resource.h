#pragma once
// Base of every loadable resource: an ID, the atlas it belongs to and a name;
// its graphics (or sound data) are loaded and unloaded with its atlas.
#include <string>

#include "utils/Object.h"

namespace velmora {

// An Object so that behaviour attributes and scripts hold resources as (weak) values.
class Resource : public Object {
public:
    Resource(int ID, std::string name, int atlasID);
    ~Resource() override = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    int ID;
    int atlasID;
    std::string name;
    std::string sID;  // ID + "," + name

    virtual void loadGraphics() {}
    virtual void unloadGraphics() {}
    // subID -1: everything; otherwise one part of the resource.
    virtual void reloadGraphics(int subID);

    // True when the game model knows this resource's atlas and it is active
    // (before the game model is built, no atlas is).
    bool isAtlasActive() const;
    std::string toString() const override { return sID; }
};

}  // namespace velmora
