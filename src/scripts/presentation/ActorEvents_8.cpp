/*
 * Registers ActorEvents_8 so that it can be constructed for an actor.
 */
#include "scripts/presentation/ActorEvents_8.h"

#include "utils/ClassInfo.h"

namespace game {

// The record is built on the first call and shared by later ones.
const velmora::ClassRecord& ActorEvents_8::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_8>("ActorEvents_8")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
