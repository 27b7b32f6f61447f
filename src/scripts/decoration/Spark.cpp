/*
 * Runs the whole short life of a spark from init: a push in a random direction, a quick pop-in,
 * then two timers that fade the actor out and recycle it.
 */
#include "scripts/decoration/Spark.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void Spark::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->applyImpulseInDirection(velmora::Script::randomInt(0, 359), 10);
    self->setAlpha(0);
    self->growTo(0, 0, 0, ScriptHelpers::linear());
    self->fadeTo(1, 0.1, ScriptHelpers::linear());
    self->growTo(1, 1, 0.4, ScriptHelpers::linear());
    ActorHandle handle(self);
    // The fade-out starts at 300 ms and takes 0.1 s, so it ends at 400 ms, just as the growth to
    // full size does.
    velmora::Script::runLater(
        300,
        [handle](velmora::TimedTask&) {
            if (velmora::Actor* a = handle.get()) a->fadeTo(0, 0.1, ScriptHelpers::linear());
        },
        self);
    // Recycling waits for the end of the fade; the handle is asked again because the actor may be
    // gone by then.
    velmora::Script::runLater(
        400,
        [handle](velmora::TimedTask&) {
            if (velmora::Actor* a = handle.get()) velmora::Script::recycleActor(a);
        },
        self);
}

const velmora::ClassRecord& Spark::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<Spark>("Spark")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
