/*
 * Sets up a NavigationButton that leads to scene 3, clearing GamePlay and shouting the scene exit
 * on the way.
 */
#include "scripts/menus/BackToTitleButton.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.restOpacity = 0.8;
    // With no value, init skips its scaling and the actor keeps its placed size; a click still
    // grows it to 1.5.
    s.restScale = std::nullopt;
    s.fadesOutOnLeave = false;
    s.endsPlay = true;
    s.exitsScene = true;
    s.clickScale = 1.5;
    // A click leaves the filter alone, so the look set by the last pointer event stays.
    s.litOnClick = false;
    return s;
}
}  // namespace

BackToTitleButton::BackToTitleButton(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int BackToTitleButton::targetScene() const { return 3; }

const velmora::ClassRecord& BackToTitleButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<BackToTitleButton>("BackToTitleButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
