/*
 * Makes an actor's opacity waver for as long as its script is enabled: init sets 80 % and starts a
 * 500 ms timer that fades to a new random level each time.
 */
#include "scripts/decoration/SoftFlickeringLight.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void SoftFlickeringLight::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->setAlpha(0.8);
    ActorHandle handle(self);
    velmora::Script::runPeriodically(
        500,
        [this, handle](velmora::TimedTask&) {
            velmora::Actor* a = handle.get();
            // The fade lasts 0.5 s, as long as the timer's period, so one fade ends about when the
            // next begins; a draw of 83 gives an opacity of 0.83.
            if (a && ScriptHelpers::isEnabled(*this))
                a->fadeTo(velmora::Script::randomInt(70, 90) / 100.0, 0.5, ScriptHelpers::linear());
        },
        self);
}

const velmora::ClassRecord& SoftFlickeringLight::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<SoftFlickeringLight>("SoftFlickeringLight")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
