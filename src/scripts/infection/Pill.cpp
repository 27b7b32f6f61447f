/*
 * Makes the pill pop in, pulse while it waits, and spin down to nothing when it is released. The
 * steps are timed tasks bound to the actor that reach it again through a handle. The _dying flag,
 * raised by killPill, keeps the pulse from working against the final shrink.
 */
#include "scripts/infection/Pill.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Script;
using velmora::TimedTask;

void Pill::init() {
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    // Created with its top-left on the chosen point: centre it there.
    const double x = self->getX(), y = self->getY();
    self->setXCenter(x);
    self->setYCenter(y);
    // A growth of zero duration sets the size at once, so the next call starts from nothing.
    self->growTo(0, 0, 0, velmora::Easing::linear);
    self->growTo(0.95, 0.95, 0.3, velmora::Easing::backOut);
    ActorHandle me(self);
    // One pulse takes 0.8 of the 3 seconds: 0.3 s up to full size, a short hold, then from 0.5 s
    // another 0.3 s back to 0.95.
    Script::runPeriodically(3000, [this, me](TimedTask&) {
        Actor* a = me.get();
        if (!a || !behaviorEnabled(*this) || _dying) return;
        a->growTo(1, 1, 0.3, velmora::Easing::linear);
        Script::runLater(500, [this, me](TimedTask&) {
            // Checks _dying again, because killPill may have been called during the 500 ms since
            // the pulse began.
            if (Actor* p = me.get(); p && !_dying) p->growTo(0.95, 0.95, 0.3, velmora::Easing::linear);
        }, a);
    }, self);
}

void Pill::killPill() {
    _dying = true;
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    self->growTo(0, 0, 0.5, velmora::Easing::linear);
    self->setAngularVelocity(34.906585039885556);  // 2000 degrees per second
    ActorHandle me(self);
    // The delay equals the 0.5 s shrink, so the actor is recycled as it reaches size zero.
    Script::runLater(500, [me](TimedTask&) {
        if (Actor* a = me.get()) Script::recycleActor(a);
    }, self);
}

const velmora::ClassRecord& Pill::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<Pill>("Pill")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_dying", &Pill::_dying, "dying")
                                               .rawMethod("_customBlock_KillPill",
                                                          [](Pill& s, velmora::Args) {
                                                              s.killPill();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
