/*
 * Fades an actor in from invisible to opaque at a steady rate.
 */
#include "scripts/presentation/ActorEvents_459.h"

#include "scripts/presentation/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void ActorEvents_459::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // Opacity must be 0 before the fade starts, or an actor already opaque would show no change.
    // With no actor, init does nothing.
    self->setAlpha(0);
    self->fadeTo(1, 1, ScriptHelpers::linear());
}

const velmora::ClassRecord& ActorEvents_459::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_459>("ActorEvents_459")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
