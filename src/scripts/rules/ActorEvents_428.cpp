/*
 * Gives an actor a single appearance of two seconds: init() starts it invisible and at zero scale,
 * pushes it in direction 270, lets it grow and fade in, and leaves a timer to fade it out again.
 * Growth ends at 2 s, together with the fade-out (1.5 + 0.5).
 */
#include "scripts/rules/ActorEvents_428.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Script;
using velmora::TimedTask;

void ActorEvents_428::init() {
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    const auto* linear = velmora::Easing::linear;
    self->setAlpha(0);
    self->growTo(0, 0, 0, linear);
    self->applyImpulseInDirection(270, Script::randomInt(10, 15));
    // Drawn once and kept, so that both axes grow by the same factor.
    _size = Script::randomInt(50, 80);
    self->growTo(_size / 100, _size / 100, 2, linear);
    self->fadeTo(Script::randomInt(60, 100) / 100.0, 1.5, linear);
    // The timer holds a handle instead of the raw pointer, so the fade-out is skipped if the actor
    // is gone by then.
    ActorHandle me(self);
    Script::runLater(1500, [me, linear](TimedTask&) {
        if (Actor* a = me.get()) a->fadeTo(0, 0.5, linear);
    }, self);
}

const velmora::ClassRecord& ActorEvents_428::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_428>("ActorEvents_428")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_size", &ActorEvents_428::_size, "size")
                                               .field("_randomGrow", &ActorEvents_428::_randomGrow, "randomGrow")
                                               .registerClass();
    return r;
}

}  // namespace game
