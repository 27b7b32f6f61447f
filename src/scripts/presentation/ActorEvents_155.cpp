/*
 * Makes an actor pop in: it starts invisible at zero size, then fades and grows to full within 0.2
 * seconds.
 */
#include "scripts/presentation/ActorEvents_155.h"

#include "scripts/presentation/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void ActorEvents_155::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->setAlpha(0);
    // Duration 0 sets the start size at once; it has to come before the growth to 1, which would
    // otherwise have nothing to grow from.
    self->growTo(0, 0, 0, ScriptHelpers::linear());
    self->fadeTo(1, 0.2, ScriptHelpers::linear());
    self->growTo(1, 1, 0.2, ScriptHelpers::linear());
}

const velmora::ClassRecord& ActorEvents_155::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_155>("ActorEvents_155")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
