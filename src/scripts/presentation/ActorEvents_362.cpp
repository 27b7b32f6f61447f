/*
 * Makes an actor's opacity wander gently around 0.8 by starting a new random fade every half
 * second.
 */
#include "scripts/presentation/ActorEvents_362.h"

#include "scripts/GameTools.h"
#include "scripts/presentation/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void ActorEvents_362::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->setAlpha(0.8);
    ActorHandle handle(self);
    // A fade lasts 0.5 s, as long as the period, so one ends about when the next begins. A draw of
    // 83 gives 0.83; dividing by 100.0 rather than 100 keeps the fraction.
    velmora::Script::runPeriodically(
        500,
        [this, handle](velmora::TimedTask&) {
            velmora::Actor* a = handle.get();
            if (a && ScriptHelpers::isEnabled(*this))
                a->fadeTo(velmora::Script::randomInt(70, 90) / 100.0, 0.5, ScriptHelpers::linear());
        },
        self);
}

const velmora::ClassRecord& ActorEvents_362::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_362>("ActorEvents_362")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
