#include "utils/motion/TweenObject.h"

#include "platform/Trace.h"
#include "utils/TextError.h"
#include "utils/motion/Easing.h"
#include "utils/motion/TweenManager.h"

namespace velmora {

TweenObject::~TweenObject() { TweenManager::forget(*this); }

void TweenObject::_tween(const EasingFunction* curve, int durationMs) {
    easing = curve ? curve : Easing::linear;
    bool wasActive = active;
    duration = durationMs;
    if (!wasActive) TweenManager::markActive(*this);
    time = 0;
    active = true;
    paused = updated = finished = false;
    if (durationMs == 0) {
        duration = 1;
        TweenManager::finish(*this);
    }
}

void TweenObject::update(int elapsedMs) { advance(elapsedMs); }

bool TweenObject::runCallback(const std::function<void()>& callback, bool& errored) {
    if (!callback) return true;
    ObjectRef self = ref();
    try {
        callback();
    } catch (const TextError& e) {
        platform::trace(e.text());
        errored = true;
    }
    return self.alive();
}

bool TweenObject::advance(int elapsedMs) {
    if (paused) return true;
    time += elapsedMs;
    if (time > duration) time = duration;
    updateValue();
    updated = true;
    bool errored = false;
    if (time == duration) {
        active = false;
        finished = true;
        // Each callback of the last step runs even when the other raised.
        if (!runCallback(onUpdate, errored)) return false;
        return runCallback(onComplete, errored);
    }
    if (!runCallback(onUpdate, errored)) return false;
    // A failing update callback ends the tween instead of failing every step.
    if (errored && active && !finished) TweenManager::cancel(*this);
    return true;
}

TweenObject& TweenObject::doOnUpdate(std::function<void()> callback) {
    onUpdate = std::move(callback);
    return *this;
}

TweenObject& TweenObject::doOnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}

}  // namespace velmora
