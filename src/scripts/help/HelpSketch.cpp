#include "scripts/help/HelpSketch.h"

#include "behavior/Behavior.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Easing;

void HelpSketch::init() {
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (!wrapper || !wrapper->enabled || state != 1) return;
        if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) {
            a->moveToTop();
            a->growTo(1, 1, 0.3, Easing::backInOut);
        }
    });
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (!wrapper || !wrapper->enabled || state != -1) return;
        if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) a->growTo(0.65, 0.65, 0.3, Easing::backInOut);
    });
}

const velmora::ClassRecord& HelpSketch::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<HelpSketch>("HelpSketch")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
