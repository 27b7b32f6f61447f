#include "scripts/presentation/ActorEvents_108.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.centred = true;
    s.clickScale = 1.2;
    return s;
}
}  // namespace

ActorEvents_108::ActorEvents_108(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ActorEvents_108::targetScene() const {
    // Without progress a new game starts at once; with progress the player confirms the reset.
    return gameNum("LevelNumber") < 1 ? 78 : 7;
}

const velmora::ClassRecord& ActorEvents_108::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_108>("ActorEvents_108")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
