/*
 * Sets up a button that leads to scene 3 and, through its settings, ends the play and exits the
 * current scene.
 */
#include "scripts/presentation/ActorEvents_123.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.restOpacity = 0.8;
    // An empty optional means no rest scale at all, which is different from a scale of 0 or 1.
    s.restScale = std::nullopt;
    s.fadesOutOnLeave = false;
    s.endsPlay = true;
    s.exitsScene = true;
    s.clickScale = 1.5;
    s.litOnClick = false;
    return s;
}
}  // namespace

ActorEvents_123::ActorEvents_123(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ActorEvents_123::targetScene() const { return 3; }

// The registered base is ActorScript's record, not one of NavigationButton.
const velmora::ClassRecord& ActorEvents_123::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_123>("ActorEvents_123")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
