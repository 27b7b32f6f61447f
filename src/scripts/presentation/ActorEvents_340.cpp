/*
 * Sets an actor's opacity once, at init, according to the current scene.
 */
#include "scripts/presentation/ActorEvents_340.h"

#include "models/actor/Actor.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

// The scene name must match exactly: in CINE6Vitrine the actor gets 0.4, in any other scene 1.0.
// Without an actor nothing happens.
void ActorEvents_340::init() {
    if (velmora::Actor* self = actorOf(actor))
        self->setAlpha(velmora::Script::getCurrentSceneName() == "CINE6Vitrine" ? 0.4 : 1.0);
}

const velmora::ClassRecord& ActorEvents_340::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_340>("ActorEvents_340")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
