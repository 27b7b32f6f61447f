/*
 * Rests the actor at 95% of its scale and animates it to full scale and back as the mouse-over
 * listener reports the pointer's state.
 */
#include "scripts/decoration/HoverZoom.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void HoverZoom::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // The zero duration puts the actor at its resting size without a visible shrink.
    self->growTo(0.95, 0.95, 0, ScriptHelpers::linear());
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || !ScriptHelpers::isEnabled(*this)) return;
        // Only the states 1 and -1 start a zoom; others leave the scale as it is. Growing takes
        // 0.3 s, shrinking 0.2 s.
        if (state == 1) a->growTo(1, 1, 0.3, ScriptHelpers::linear());
        if (state == -1) a->growTo(0.95, 0.95, 0.2, ScriptHelpers::linear());
    });
}

const velmora::ClassRecord& HoverZoom::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<HoverZoom>("HoverZoom")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
