/*
 * Fades an actor in from invisible to opaque over one second when its script starts.
 */
#include "scripts/gauge/GraduationMark.h"

#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void GraduationMark::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // The opacity has to be 0 before the fade is started, since fadeTo is given the end value and
    // not the starting one.
    self->setAlpha(0);
    self->fadeTo(1, 1, ScriptHelpers::linear());
}

const velmora::ClassRecord& GraduationMark::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<GraduationMark>("GraduationMark")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
