/*
 * Sets up a DialogButton that shouts _customEvent_ButtonBack to the scene but not to group 6,
 * stays as placed in the scene newgame, and acts on a press on itself, not on any release.
 */
#include "scripts/menus/BackButton.h"

#include "utils/ClassInfo.h"

namespace game {

BackButton::BackButton(velmora::ActorBase* actor)
    : DialogButton(actor, Setup{"_customEvent_ButtonBack", {"newgame"}, false, false}) {}

const velmora::ClassRecord& BackButton::record() {
    using T = BackButton;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("BackButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
