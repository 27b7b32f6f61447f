/*
 * Enlarges a sketch while the pointer is over it and shrinks it again afterwards. Two listeners on
 * the same actor share the work, one for entering and one for leaving.
 */
#include "scripts/presentation/Design_312_312_SketchCode.h"

#include "behavior/Behavior.h"
#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Easing;

void Design_312_312_SketchCode::init() {
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        // State 1 is the pointer entering. A missing or disabled wrapper makes the listener do
        // nothing.
        if (!wrapper || !wrapper->enabled || state != 1) return;
        if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) {
            // Raised to the top so that neighbours don't cover the enlarged sketch.
            a->moveToTop();
            a->growTo(1, 1, 0.3, Easing::backInOut);
        }
    });
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (!wrapper || !wrapper->enabled || state != -1) return;
        // Shrinks to 0.65, not to the size before the hover; the stacking order stays changed.
        if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) a->growTo(0.65, 0.65, 0.3, Easing::backInOut);
    });
}

const velmora::ClassRecord& Design_312_312_SketchCode::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<Design_312_312_SketchCode>("Design_312_312_SketchCode")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
