/*
 * Configures a DialogButton with the event name _customEvent_ButtonOk, a method that
 * ResetConfirmationScene also declares, and registers the class.
 */
#include "scripts/presentation/ActorEvents_101.h"

#include "utils/ClassInfo.h"

namespace game {

ActorEvents_101::ActorEvents_101(velmora::ActorBase* actor)
    : DialogButton(actor, Setup{"_customEvent_ButtonOk", {"newgame", "EndStory"}, true, true}) {}

const velmora::ClassRecord& ActorEvents_101::record() {
    using T = ActorEvents_101;
    // The record is based on ActorScript, so the activation block has to be registered here to be
    // listed under this class.
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_101")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .method("_customBlock_ActivateButton", &T::_customBlock_ActivateButton)
                                               .registerClass();
    return r;
}

}  // namespace game
