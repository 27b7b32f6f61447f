#pragma once
// Small shared steps of the menu scenes' behaviours.
#include <string>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"

namespace game::menus {

// Listeners and periodic tasks act only while their behaviour is enabled.
inline bool enabled(const velmora::Script& script) { return behaviorEnabled(script); }

// The actor of an actor behaviour, or nullptr.
inline velmora::Actor* ownActor(const velmora::Script& script) {
    return dynamic_cast<velmora::Actor*>(script.ownActor());
}

// Fades the scene layer of that name (the top layer when the scene lacks it,
// with a warning) to alpha over seconds.
void fadeLayerTo(const std::string& layerName, double alpha, double seconds);

}  // namespace game::menus
