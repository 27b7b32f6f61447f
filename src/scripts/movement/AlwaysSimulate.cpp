/*
 * Switches on constant simulation for the script's own actor once, in init; without an actor it
 * does nothing, and it adds no listener, so it has no work per update.
 */
#include "scripts/movement/AlwaysSimulate.h"

#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void AlwaysSimulate::init() {
    if (velmora::Actor* self = ScriptHelpers::actorOf(*this)) self->makeAlwaysSimulate(true);
}

const velmora::ClassRecord& AlwaysSimulate::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<AlwaysSimulate>("AlwaysSimulate")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .registerClass();
    return r;
}

}  // namespace game
