/*
 * Registers OtherPersonSheet with the engine, adding nothing to the ActorScript base but a class
 * name and a constructor that takes the actor.
 */
#include "scripts/characters/OtherPersonSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& OtherPersonSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<OtherPersonSheet>("OtherPersonSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
