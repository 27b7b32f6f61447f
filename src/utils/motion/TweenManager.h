#pragma once
// TweenManager: steps every running tween once per fixed step (the engine
// calls update at the start of each step, also while it is paused).
//
// The active list has no meaningful order: removal moves the last element
// into the hole. Each tween knows its place in the list, so starting,
// cancelling and finishing cost O(1), and a tween is never in the list twice
// (a tween restarted from its own completion callback stays in once).
#include <memory>
#include <vector>

#include "utils/motion/TweenObject.h"
#include "utils/motion/TweenTimer.h"

namespace velmora {

class TweenManager {
public:
    // One step: clears `updated` of the tweens that finished in the previous
    // step, then steps every running tween from the last to the first. Tweens
    // started during the walk are first stepped at the next step.
    static void update(int elapsedMs);
    // Adds the tween to the running list (once).
    static void markActive(TweenObject& tween);
    // Stops a running tween without callbacks; its values stay where they are.
    static void cancel(TweenObject& tween);
    // Runs a running tween to its end at once, with both callbacks.
    static void finish(TweenObject& tween);
    // A new started timer; the manager keeps it alive while it runs (the
    // caller sets its onComplete).
    static std::shared_ptr<TweenTimer> timer(int durationMs);
    // Game reload: drops every running tween without callbacks.
    static void resetStatics();

    static const std::vector<TweenObject*>& activeObjects();
    static const std::vector<TweenObject*>& finishedObjects();

private:
    friend class TweenObject;
    static void removeActive(TweenObject& tween);
    static void forget(TweenObject& tween);
};

}  // namespace velmora
