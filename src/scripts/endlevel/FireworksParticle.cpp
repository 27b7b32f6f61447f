/*
 * Gives one particle its flight and its end: init pushes it in a random direction, and two nested
 * timers fade it and then hand it back for reuse.
 */
#include "scripts/endlevel/FireworksParticle.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void FireworksParticle::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->applyImpulseInDirection(velmora::Script::randomInt(0, 360), 15);
    ActorHandle handle(self);
    velmora::Script::runLater(
        1000,
        [this, handle](velmora::TimedTask&) {
            velmora::Actor* a = handle.get();
            // The enabled check is made once, here; after it, the inner timer needs nothing but a
            // live actor.
            if (!a || !ScriptHelpers::isEnabled(*this)) return;
            a->fadeTo(0, 0.2, ScriptHelpers::linear());
            // The 200 ms match the 0.2 s fade, so the particle is recycled when it has become
            // invisible, about 1.2 s after init.
            velmora::Script::runLater(
                200,
                [handle](velmora::TimedTask&) {
                    if (velmora::Actor* b = handle.get()) velmora::Script::recycleActor(b);
                },
                a);
        },
        self);
}

const velmora::ClassRecord& FireworksParticle::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<FireworksParticle>("FireworksParticle")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
