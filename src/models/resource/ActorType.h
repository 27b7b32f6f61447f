#pragma once
// An actor type: the group, sprite, behaviours and body template that actors
// made from it share. Its graphics are its sprite's.
#include <memory>
#include <string>

#include "behavior/BehaviorInstance.h"
#include "models/resource/PhysicsDefs.h"
#include "models/resource/Resource.h"

namespace velmora {

class ActorType : public Resource {
public:
    // In their stored order: actors start their behaviours in that order.
    using BehaviorValues = BehaviorInstanceMap;

    ActorType(int ID, int atlasID, std::string name, int groupID, int spriteID, BehaviorValues behaviorValues,
              BodyDef bodyDef, int physicsMode, bool autoScale, bool pausable, bool ignoreGravity);

    int groupID;
    int spriteID;
    BehaviorValues behaviorValues;  // by behaviour ID text
    BodyDef bodyDef;
    int physicsMode;
    bool autoScale;
    bool pausable;
    bool ignoreGravity;

    // Through the registry: the sprite is built when it is not yet.
    void loadGraphics() override;
    void unloadGraphics() override;
};

}  // namespace velmora
