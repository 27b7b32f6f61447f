/*
 * Runs the short life of a spark: init pushes it off, shows it, and queues the two timers that
 * fade it out and recycle it.
 */
#include "scripts/presentation/ActorEvents_263.h"

#include "scripts/GameTools.h"
#include "scripts/presentation/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void ActorEvents_263::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // Whole degrees from 0 to 359 cover the circle without counting 0 and 360 twice.
    self->applyImpulseInDirection(velmora::Script::randomInt(0, 359), 10);
    self->setAlpha(0);
    self->growTo(0, 0, 0, ScriptHelpers::linear());
    self->fadeTo(1, 0.1, ScriptHelpers::linear());
    self->growTo(1, 1, 0.4, ScriptHelpers::linear());
    // The timers run after init has returned, so they hold a handle and ask it for the actor again
    // instead of keeping the raw pointer.
    ActorHandle handle(self);
    velmora::Script::runLater(
        300,
        [handle](velmora::TimedTask&) {
            if (velmora::Actor* a = handle.get()) a->fadeTo(0, 0.1, ScriptHelpers::linear());
        },
        self);
    // The fade begun at 300 ms takes 0.1 s, so it is due to end at 400 ms, just as the actor is
    // recycled.
    velmora::Script::runLater(
        400,
        [handle](velmora::TimedTask&) {
            if (velmora::Actor* a = handle.get()) velmora::Script::recycleActor(a);
        },
        self);
}

const velmora::ClassRecord& ActorEvents_263::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_263>("ActorEvents_263")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
