/*
 * Registers a behaviour with no logic of its own, so that the class is known by name and can be
 * built from an actor.
 */
#include "scripts/common/EmptyActorSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& EmptyActorSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<EmptyActorSheet>("EmptyActorSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
