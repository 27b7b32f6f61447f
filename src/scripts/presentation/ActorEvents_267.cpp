/*
 * Configures a DialogButton entirely through its constructor: the event name, a list holding
 * "newgame" and two flags turned off.
 */
#include "scripts/presentation/ActorEvents_267.h"

#include "utils/ClassInfo.h"

namespace game {

ActorEvents_267::ActorEvents_267(velmora::ActorBase* actor)
    : DialogButton(actor, Setup{"_customEvent_ButtonBack", {"newgame"}, false, false}) {}

// The registered base is ActorScript's record, although the C++ parent is DialogButton.
const velmora::ClassRecord& ActorEvents_267::record() {
    using T = ActorEvents_267;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_267")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
