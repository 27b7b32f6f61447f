/*
 * Makes an actor pop in as its script starts: init sets it to invisible and zero size, then fades
 * and grows it to full over 0.2 s.
 */
#include "scripts/decoration/PopIn.h"

#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void PopIn::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->setAlpha(0);
    // The zero-length growTo sets the starting size, so the timed one below has something to grow
    // from.
    self->growTo(0, 0, 0, ScriptHelpers::linear());
    self->fadeTo(1, 0.2, ScriptHelpers::linear());
    self->growTo(1, 1, 0.2, ScriptHelpers::linear());
}

const velmora::ClassRecord& PopIn::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<PopIn>("PopIn")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
