/*
 * Sets up a NavigationButton that leads to scene 126 and announces the scene exit, with the
 * defaults for the rest.
 */
#include "scripts/menus/ClosingSceneButton.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    // click() shouts the exit after the click sound and before the scene change is started.
    // GamePlay is left as it is, since endsPlay stays false.
    s.exitsScene = true;
    return s;
}
}  // namespace

ClosingSceneButton::ClosingSceneButton(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ClosingSceneButton::targetScene() const { return 126; }

const velmora::ClassRecord& ClosingSceneButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ClosingSceneButton>("ClosingSceneButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
