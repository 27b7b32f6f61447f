/*
 * Registers ActorEvents_566 with ActorScript's record as its base.
 */
#include "scripts/presentation/ActorEvents_566.h"

#include "utils/ClassInfo.h"

namespace game {

// The constructor entry takes the actor, and registration runs once, when the record is first
// asked for.
const velmora::ClassRecord& ActorEvents_566::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_566>("ActorEvents_566")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
