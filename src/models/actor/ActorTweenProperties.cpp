/*
 * Applies cancel, pause and resume to an actor's four tweens together, so that none is left
 * behind.
 */
#include "models/actor/ActorTweenProperties.h"

#include "utils/motion/TweenManager.h"

namespace velmora {

void ActorTweenProperties::cancel() {
    // The casts give the list one element type; idle tweens never reach the manager.
    for (TweenObject* t : {static_cast<TweenObject*>(&xy), static_cast<TweenObject*>(&angle),
                           static_cast<TweenObject*>(&alpha), static_cast<TweenObject*>(&realScaleXY)})
        if (t->active) TweenManager::cancel(*t);
}

void ActorTweenProperties::pause() { xy.paused = angle.paused = alpha.paused = realScaleXY.paused = true; }

void ActorTweenProperties::unpause() { xy.paused = angle.paused = alpha.paused = realScaleXY.paused = false; }

}  // namespace velmora
