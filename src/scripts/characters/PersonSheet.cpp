/*
 * Registers PersonSheet with the engine as a script class that has a name and an actor constructor
 * but no fields or blocks.
 */
#include "scripts/characters/PersonSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& PersonSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<PersonSheet>("PersonSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
