/*
 * Registers a script without actions, which lets the game data name it.
 */
#include "scripts/presentation/ActorEvents_453.h"

#include "utils/ClassInfo.h"

namespace game {

// Repeated calls are harmless to the registration, as the static is initialised once.
const velmora::ClassRecord& ActorEvents_453::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_453>("ActorEvents_453")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
