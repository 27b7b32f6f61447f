/*
 * Holds the settings of a kind of actor and passes graphics loading and unloading on to the sprite
 * resource it names by ID.
 */
#include "models/resource/ActorType.h"

#include "io/Data.h"

namespace velmora {

ActorType::ActorType(int ID_, int atlasID_, std::string name_, int groupID_, int spriteID_,
                     BehaviorValues behaviorValues_, BodyDef bodyDef_, int physicsMode_, bool autoScale_,
                     bool pausable_, bool ignoreGravity_)
    : Resource(ID_, std::move(name_), atlasID_),
      groupID(groupID_),
      spriteID(spriteID_),
      behaviorValues(std::move(behaviorValues_)),
      bodyDef(bodyDef_),
      physicsMode(physicsMode_),
      autoScale(autoScale_),
      pausable(pausable_),
      ignoreGravity(ignoreGravity_) {}

void ActorType::loadGraphics() {
    // The sprite is looked up on each call, not kept; when the lookup gives null, nothing is
    // loaded.
    if (Resource* sprite = Data::resource(spriteID)) sprite->loadGraphics();
}

void ActorType::unloadGraphics() {
    if (Resource* sprite = Data::resource(spriteID)) sprite->unloadGraphics();
}

}  // namespace velmora
