/*
 * Scales one picture between three quarters and full size as OK messages advance the phase. init
 * sets the small size at once, with no animation. ButtonOk, reached by name through the record,
 * animates the two changes.
 */
#include "scripts/cinematics/ZoomingPicture.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void ZoomingPicture::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    self->growTo(0.75, 0.75, 0);
}

void ZoomingPicture::ButtonOk() {
    // The phase is advanced before the actor is checked, so an OK counts even when there is no
    // actor to scale.
    const Value phase = advancePhase();
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    if (!phase.isNumber()) return;
    // Phases other than 2 and 4 leave the scale alone, so the picture stays at full size through
    // phase 3 and at 0.75 after phase 4.
    if (phase.toFloat() == 2)
        self->growTo(1, 1, 0.3);
    else if (phase.toFloat() == 4)
        self->growTo(0.75, 0.75, 0.2);
}

const velmora::ClassRecord& ZoomingPicture::record() {
    using T = ZoomingPicture;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ZoomingPicture")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_SetBig", &T::_SetBig, "SetBig")
                                               .rawMethod("_customEvent_ButtonOk",
                                                          [](T& self, velmora::Args) {
                                                              self.ButtonOk();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
