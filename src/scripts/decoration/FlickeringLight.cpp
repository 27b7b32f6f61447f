/*
 * Keeps the actor's opacity moving: init() starts one fade at once, then a periodic task bound to
 * the actor starts another towards a new random level.
 */
#include "scripts/decoration/FlickeringLight.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void FlickeringLight::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    auto flicker = [](velmora::Actor* a) {
        // A draw of 73 gives alpha 0.73. The fade lasts as long as the task's 500 ms period, so
        // each one ends about when the next begins.
        a->fadeTo(velmora::Script::randomInt(50, 100) / 100.0, 0.5, ScriptHelpers::linear());
    };
    flicker(self);
    ActorHandle handle(self);
    velmora::Script::runPeriodically(
        500,
        [this, handle, flicker](velmora::TimedTask&) {
            // While the behaviour is disabled the task skips its turn but keeps running, so the
            // flicker resumes once it is enabled again.
            velmora::Actor* a = handle.get();
            if (a && ScriptHelpers::isEnabled(*this)) flicker(a);
        },
        self);
}

const velmora::ClassRecord& FlickeringLight::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<FlickeringLight>("FlickeringLight")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
