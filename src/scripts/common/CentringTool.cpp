/*
 * Moves an actor so that its centre lands on its present getX and getY position, called by name
 * with the actor as argument.
 */
#include "scripts/common/CentringTool.h"

#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

void CentringTool::_customBlock_GlobalCenterActor(const velmora::Value& actor) {
    platform::trace("Centering");
    velmora::Actor* a = liveActor(actor);
    if (!a) return;
    // An actor 40 wide with getX at 100 ends with its centre at 100 and its left edge at 80. A
    // second call would shift it again, starting from 80.
    a->setXCenter(a->getX());
    a->setYCenter(a->getY());
}

const velmora::ClassRecord& CentringTool::record() {
    using T = CentringTool;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("CentringTool")
            .base(velmora::SceneScript::record())
            .rawMethod(
                "_customBlock_GlobalCenterActor",
                [](T& s, velmora::Args a) {
                    s._customBlock_GlobalCenterActor(a.empty() ? velmora::Value() : a[0]);
                    return velmora::Value();
                },
                1)
            .registerClass();
    return r;
}

}  // namespace game
