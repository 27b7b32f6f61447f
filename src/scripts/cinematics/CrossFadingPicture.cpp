/*
 * Shows a picture that changes its animation on the OK event by closing and opening again. init
 * gives it one brief flicker; ButtonOk advances the phase and uses the returned value to choose
 * the next animation, which a delayed task sets between the two halves of the effect.
 */
#include "scripts/cinematics/CrossFadingPicture.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void CrossFadingPicture::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    _opacity = flicker(self, 95, 100, 0.2);
}

void CrossFadingPicture::ButtonOk() {
    const Value phase = advancePhase();
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    if (!phase.isNumber()) return;
    const double p = phase.toFloat();
    // Phase 1 leads to "deux" and phase 2 to "trois"; on other values the picture stays as it is.
    if (p != 1 && p != 2) return;
    self->fadeTo(0, 0.2);
    self->growTo(0, 1, 0.2);
    // The 200 ms match the 0.2 s fade and shrink, so the animation changes while the picture is
    // transparent and has no width. The phase is copied, so a later press cannot alter this
    // choice.
    velmora::Script::runLater(200, [this, p](velmora::TimedTask&) {
        // The actor is looked up again because it may have gone during the delay.
        velmora::Actor* a = actorOf(actor);
        if (!a) return;
        a->setAnimation(p == 1 ? "deux" : "trois");
        a->fadeTo(1, 0.2);
        a->growTo(1, 1, 0.2);
    }, self);
}

const velmora::ClassRecord& CrossFadingPicture::record() {
    using T = CrossFadingPicture;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("CrossFadingPicture")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_phase", &T::_phase, "phase")
                                               .field("_opacity", &T::_opacity, "opacity")
                                               .field("_alignementDroite", &T::_alignementDroite, "alignementDroite")
                                               .rawMethod("_customEvent_ButtonOk",
                                                          [](T& self, velmora::Args) {
                                                              self.ButtonOk();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
