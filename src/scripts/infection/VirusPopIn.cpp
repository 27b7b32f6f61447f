/*
 * Plays the virus's entrance and then a steady pulse, as a chain of growths whose start times
 * follow the lengths of the ones before. The timed steps go through a handle, so a step does
 * nothing once its actor is gone.
 */
#include "scripts/infection/VirusPopIn.h"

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

namespace {
const velmora::EasingFunction* linear() { return velmora::Easing::linear; }
void grow(const ActorHandle& h, double to, double seconds) {
    if (Actor* a = h.get()) a->growTo(to, to, seconds, linear());
}
}  // namespace

void VirusPopIn::init() {
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    // Hidden and shrunk to zero at once, before the fade and growth that start from there.
    self->setAlpha(0);
    self->growTo(0, 0, 0, linear());
    game::shoutToScene("_customEvent_SoundVirusAppa");
    self->fadeTo(1, 0.1, linear());
    self->growTo(1.1, 1.1, 0.2, linear());
    ActorHandle me(self);
    // The entrance overshoots to 1.1 until 0.2 s, is back at 1 by 0.4 s and settles at 0.95 by 1.0
    // s, just as the first pulse begins.
    Script::runLater(200, [me](TimedTask&) { grow(me, 1, 0.2); }, self);
    Script::runLater(400, [me](TimedTask&) { grow(me, 0.95, 0.6); }, self);
    // Half a second up and half a second down fill the period exactly; longer growths would
    // overlap the next pulse.
    Script::runPeriodically(1000, [this, me](TimedTask&) {
        if (!behaviorEnabled(*this)) return;
        grow(me, 1, 0.5);
        Script::runLater(500, [me](TimedTask&) { grow(me, 0.95, 0.5); }, me.get());
    }, self);
}

const velmora::ClassRecord& VirusPopIn::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<VirusPopIn>("VirusPopIn")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
