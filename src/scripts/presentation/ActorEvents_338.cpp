/*
 * Makes a light flicker for as long as its behaviour is enabled. init starts the flicker and a
 * repeating timer, and both store the result of flicker in _opacity; ButtonOk leaves the light
 * alone and advances the phase.
 */
#include "scripts/presentation/ActorEvents_338.h"

#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void ActorEvents_338::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    // The first flicker uses the narrow range 95 to 100; the timer then widens it to 70 to 100.
    _opacity = flicker(self, 95, 100, 0.2);
    // The period of 500 ms matches the 0.5 passed to flicker. The actor is looked up anew on every
    // tick, and a disabled behaviour skips the tick without stopping the timer.
    velmora::Script::runPeriodically(500, [this](velmora::TimedTask&) {
        if (behaviorEnabled(*this)) _opacity = flicker(actorOf(actor), 70, 100, 0.5);
    }, self);
}

void ActorEvents_338::ButtonOk() {
    // The light only moves the phase on.
    advancePhase();
}

const velmora::ClassRecord& ActorEvents_338::record() {
    using T = ActorEvents_338;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_338")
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
