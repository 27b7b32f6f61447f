/*
 * Marks its actor as always simulated.
 */
#include "scripts/presentation/Design_245_245_AlwaysSimulate.h"

#include "scripts/presentation/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

// Done once at init and not undone here; if the script has no actor, nothing is marked.
void Design_245_245_AlwaysSimulate::init() {
    if (velmora::Actor* self = ScriptHelpers::actorOf(*this)) self->makeAlwaysSimulate(true);
}

const velmora::ClassRecord& Design_245_245_AlwaysSimulate::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Design_245_245_AlwaysSimulate>("Design_245_245_AlwaysSimulate")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .registerClass();
    return r;
}

}  // namespace game
