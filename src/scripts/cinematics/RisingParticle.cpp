/*
 * Runs a particle's whole course from init, with no later call needed. It starts invisible at
 * scale 0, gets a push at 270 degrees, and grows while it fades in; a delayed task then fades it
 * out. Random draws vary the push, the final size and the peak opacity.
 */
#include "scripts/cinematics/RisingParticle.h"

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

void RisingParticle::init() {
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    const auto* linear = velmora::Easing::linear;
    self->setAlpha(0);
    self->growTo(0, 0, 0, linear);
    self->applyImpulseInDirection(270, Script::randomInt(10, 15));
    _size = Script::randomInt(50, 80);
    // _size is a percentage held as a double, so 65 gives a scale of 0.65 and is not cut to 0.
    self->growTo(_size / 100, _size / 100, 2, linear);
    self->fadeTo(Script::randomInt(60, 100) / 100.0, 1.5, linear);
    ActorHandle me(self);
    // The fade out starts as the 1.5 s fade in ends and takes 0.5 s, so it finishes together with
    // the 2 s growth. The handle yields null if the actor has gone by then.
    Script::runLater(1500, [me, linear](TimedTask&) {
        if (Actor* a = me.get()) a->fadeTo(0, 0.5, linear);
    }, self);
}

const velmora::ClassRecord& RisingParticle::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<RisingParticle>("RisingParticle")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_size", &RisingParticle::_size, "size")
                                               .field("_randomGrow", &RisingParticle::_randomGrow, "randomGrow")
                                               .registerClass();
    return r;
}

}  // namespace game
