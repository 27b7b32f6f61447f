#pragma once
// Small shared pieces of the presentation behaviours: the engine actor of an
// actor behaviour, the enabled test of listeners and timed tasks, fonts by ID.
#include "behavior/ActorScript.h"
#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "scripts/common/GameTools.h"
#include "utils/motion/Easing.h"

namespace game {

struct ScriptHelpers {
    // The behaviour's own actor (null when it is not an engine actor).
    static velmora::Actor* actorOf(const velmora::ActorScript& script) {
        return dynamic_cast<velmora::Actor*>(script.actor);
    }
    // Listeners and timed tasks act only while their behaviour is switched on.
    static bool isEnabled(const velmora::Script& script) { return behaviorEnabled(script); }
    // The font resource of that ID, or null when the game data has none.
    static velmora::Font* font(int id) { return velmora::Script::getFont(id).objectAs<velmora::Font>(); }
    static const velmora::EasingFunction* linear() { return velmora::Easing::linear; }
};

}  // namespace game
