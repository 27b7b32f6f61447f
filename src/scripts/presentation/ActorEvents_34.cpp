/*
 * Registers ActorEvents_34 as a script that is constructed from an actor.
 */
#include "scripts/presentation/ActorEvents_34.h"

#include "utils/ClassInfo.h"

namespace game {

// The static reference keeps registration to the first call, and later callers share that record.
const velmora::ClassRecord& ActorEvents_34::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_34>("ActorEvents_34")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
