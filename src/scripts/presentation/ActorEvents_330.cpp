/*
 * Zooms a picture between 0.75 and full size as ButtonOk events advance its phase.
 */
#include "scripts/presentation/ActorEvents_330.h"

#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void ActorEvents_330::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    // Duration 0 puts the picture at its small size at once, without a visible zoom.
    self->growTo(0.75, 0.75, 0);
}

// The phase advances before the actor is looked up, so an event still counts when there is no
// actor to resize. Phase 2 grows to 1 in 0.3 s, phase 3 leaves it there, and phase 4 shrinks it to
// 0.75 in 0.2 s.
void ActorEvents_330::ButtonOk() {
    const Value phase = advancePhase();
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    if (!phase.isNumber()) return;
    if (phase.toFloat() == 2)
        self->growTo(1, 1, 0.3);
    else if (phase.toFloat() == 4)
        self->growTo(0.75, 0.75, 0.2);
}

const velmora::ClassRecord& ActorEvents_330::record() {
    using T = ActorEvents_330;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_330")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_SetBig", &T::_SetBig, "SetBig")
                                               .rawMethod("_customEvent_ButtonOk",
                                                          [](T& self, velmora::Args) {
                                                              // ButtonOk returns nothing, so the wrapper hands
                                                              // back an empty Value to the caller.
                                                              self.ButtonOk();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
