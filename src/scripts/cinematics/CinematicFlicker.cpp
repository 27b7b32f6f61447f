/*
 * Makes an actor flicker for as long as its behaviour is enabled, and answers the OK event by
 * advancing the phase. init makes one flicker call at once and then repeats it with a wider range
 * from a periodic task; both keep the result in _opacity.
 */
#include "scripts/cinematics/CinematicFlicker.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void CinematicFlicker::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    _opacity = flicker(self, 95, 100, 0.2);
    velmora::Script::runPeriodically(500, [this](velmora::TimedTask&) {
        // The task keeps ticking while the behaviour is disabled and only skips the flicker, so
        // the light resumes within 500 ms of being enabled again.
        if (behaviorEnabled(*this)) _opacity = flicker(actorOf(actor), 70, 100, 0.5);
    }, self);
}

void CinematicFlicker::ButtonOk() {
    // The light only moves the phase on.
    advancePhase();
}

const velmora::ClassRecord& CinematicFlicker::record() {
    using T = CinematicFlicker;
    // The static reference makes the registration run once, on the first call.
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("CinematicFlicker")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_phase", &T::_phase, "phase")
                                               .field("_opacity", &T::_opacity, "opacity")
                                               .rawMethod("_customEvent_ButtonOk",
                                                          [](T& self, velmora::Args) {
                                                              self.ButtonOk();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
