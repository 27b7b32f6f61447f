/*
 * Sets up a NavigationButton that leads to scene 6, centred across the scene, with the default
 * look and growth.
 */
#include "scripts/menus/LevelsButton.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    // init() replaces the placed x with half the scene width and leaves y alone.
    s.centred = true;
    return s;
}
}  // namespace

LevelsButton::LevelsButton(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

// click() asks for this at the press, after its shouts.
int LevelsButton::targetScene() const { return 6; }

const velmora::ClassRecord& LevelsButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<LevelsButton>("LevelsButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
