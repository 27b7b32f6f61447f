/*
 * Registers a script without actions of its own, so that it can be created by name for an actor.
 */
#include "scripts/presentation/ActorEvents_210.h"

#include "utils/ClassInfo.h"

namespace game {

// Registration happens once, on the first call.
const velmora::ClassRecord& ActorEvents_210::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_210>("ActorEvents_210")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
