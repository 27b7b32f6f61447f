#include "scripts/menus/NewGameButton.h"

#include "scripts/common/GameTools.h"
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

NewGameButton::NewGameButton(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int NewGameButton::targetScene() const {
    // Without progress a new game starts at once; with progress the player confirms the reset.
    return gameNum("LevelNumber") < 1 ? 78 : 7;
}

const velmora::ClassRecord& NewGameButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<NewGameButton>("NewGameButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
