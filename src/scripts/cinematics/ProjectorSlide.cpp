/*
 * Drives a slide that opens, flickers and is changed by OK messages. init shuts the picture at
 * once, then opens it after 500 ms and starts the flicker. Each OK advances the phase, shouts a
 * sound event to the scene for phases up to 3, closes the picture and reopens it only for phases 1
 * and 2.
 */
#include "scripts/cinematics/ProjectorSlide.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
// The picture of a slide closes to a vertical line and opens again.
void closeSlide(velmora::Actor* a) {
    if (a) a->growTo(0, 1, 0.2);
}
void openSlide(velmora::Actor* a) {
    if (a) a->growTo(1, 1, 0.2);
}
}  // namespace

void ProjectorSlide::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    self->growTo(0, 1, 0);
    _opacity = flicker(self, 95, 100, 0.2);
    // The flicker task is started inside the delayed step, so it begins together with the opening,
    // and it checks on each tick that the behaviour is enabled.
    velmora::Script::runLater(500, [this](velmora::TimedTask&) {
        openSlide(actorOf(actor));
        velmora::Script::runPeriodically(200, [this](velmora::TimedTask&) {
            if (behaviorEnabled(*this)) _opacity = flicker(actorOf(actor), 95, 100, 0.2);
        }, actorOf(actor));
    }, self);
}

void ProjectorSlide::ButtonOk() {
    const Value phase = advancePhase();
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    const double p = phase.isNumber() ? phase.toFloat() : 0;
    // Phase 3 has its own sound event; above 3 the slide closes without one. A phase that is not a
    // number shouts the first event.
    if (!phase.isNumber() || p <= 2)
        game::shoutToScene("_customEvent_SoundDiapositive");
    else if (p == 3)
        game::shoutToScene("_customEvent_SoundDiapositive2");
    closeSlide(self);
    velmora::Script::runLater(500, [this, p](velmora::TimedTask&) {
        velmora::Actor* a = actorOf(actor);
        if (!a) return;
        // Phase 1 shows "un" and phase 2 "deux", set while the picture is shut; from phase 3 on it
        // stays closed.
        if (p == 1 || p == 2) {
            a->setAnimation(p == 1 ? "un" : "deux");
            openSlide(a);
        }
    }, self);
}

const velmora::ClassRecord& ProjectorSlide::record() {
    using T = ProjectorSlide;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ProjectorSlide")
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
