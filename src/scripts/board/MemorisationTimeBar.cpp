#include "scripts/board/MemorisationTimeBar.h"

#include <cmath>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

void MemorisationTimeBar::_customBlock_StartTimeCounter(double seconds) {
    velmora::Actor* bar = liveActor(dynamic_cast<velmora::Actor*>(actor));
    if (!bar) return;
    // A time it cannot count down (not a number, infinite, negative or past a
    // task's longest delay) leaves nothing to show: the bar goes at once.
    if (!isWaitableSeconds(seconds)) {
        velmora::Script::recycleActor(bar);
        return;
    }
    bar->growTo(0, 1, seconds, velmora::Easing::linear);
    velmora::Script::runLater(
        std::round(seconds * 1000),
        [](velmora::TimedTask& task) {
            if (auto* self = dynamic_cast<velmora::Actor*>(task.actor())) velmora::Script::recycleActor(self);
        },
        bar);
}

const velmora::ClassRecord& MemorisationTimeBar::record() {
    using T = MemorisationTimeBar;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("MemorisationTimeBar")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .method("_customBlock_StartTimeCounter", &T::_customBlock_StartTimeCounter)
                                               .registerClass();
    return r;
}

}  // namespace game
