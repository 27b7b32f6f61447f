/*
 * Sets up a DialogButton that shouts _customEvent_ButtonOk to the scene and group 6, stays as
 * placed in newgame and EndStory, and takes any release while GamePlay or Cinematic is set.
 */
#include "scripts/menus/OkButton.h"

#include "utils/ClassInfo.h"

namespace game {

OkButton::OkButton(velmora::ActorBase* actor)
    : DialogButton(actor, Setup{"_customEvent_ButtonOk", {"newgame", "EndStory"}, true, true}) {}

const velmora::ClassRecord& OkButton::record() {
    using T = OkButton;
    // A call by the registered name passes the same leaving and caption checks as a press.
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("OkButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .method("_customBlock_ActivateButton", &T::_customBlock_ActivateButton)
                                               .registerClass();
    return r;
}

}  // namespace game
