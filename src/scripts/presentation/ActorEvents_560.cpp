/*
 * Registers a script that adds no behaviour to ActorScript beyond its own record.
 */
#include "scripts/presentation/ActorEvents_560.h"

#include "utils/ClassInfo.h"

namespace game {

// The first call registers the class; the rest return the stored reference.
const velmora::ClassRecord& ActorEvents_560::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_560>("ActorEvents_560")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
