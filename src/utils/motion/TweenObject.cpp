#include "utils/motion/TweenObject.h"

#include "platform/Trace.h"
#include "utils/TextError.h"
#include "utils/motion/Easing.h"
#include "utils/motion/TweenManager.h"

namespace velmora {
namespace {

// The tweens whose callbacks are running (innermost first). A tween destroyed
// by its own callback clears its entry, so the caller stops touching it. A
// chain on the stack costs no allocation and no atomic reference count.
struct CallbackGuard {
    TweenObject* tween;
    CallbackGuard* outer;
};
CallbackGuard* runningCallbacks = nullptr;

// Stands in a callback's slot while the callback runs, so that a callback
// may replace or clear itself without destroying the function being run.
void runningPlaceholder() {}

}  // namespace

TweenObject::~TweenObject() {
    for (CallbackGuard* g = runningCallbacks; g; g = g->outer)
        if (g->tween == this) g->tween = nullptr;
    TweenManager::forget(*this);
}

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

bool TweenObject::runCallback(std::function<void()> TweenObject::*which, bool& errored) {
    std::function<void()>& slot = this->*which;
    if (!slot) return true;
    std::function<void()> running = std::move(slot);
    slot = &runningPlaceholder;  // a plain function pointer: no allocation
    CallbackGuard guard{this, runningCallbacks};
    runningCallbacks = &guard;
    auto restore = [&] {
        runningCallbacks = guard.outer;
        if (!guard.tween) return;  // destroyed by the callback
        auto* still = slot.target<void (*)()>();
        if (still && *still == &runningPlaceholder) slot = std::move(running);
    };
    try {
        running();
    } catch (const TextError& e) {
        restore();
        platform::trace(e.text());
        errored = true;
        return guard.tween != nullptr;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return guard.tween != nullptr;
}

bool TweenObject::advance(int elapsedMs) {
    if (paused) return true;
    long long t = static_cast<long long>(time) + elapsedMs;  // no overflow near the Int limit
    time = t > duration ? duration : static_cast<int>(t);
    updateValue();
    updated = true;
    bool errored = false;
    if (time == duration) {
        active = false;
        finished = true;
        // Each callback of the last step runs even when the other raised.
        if (!runCallback(&TweenObject::onUpdate, errored)) return false;
        return runCallback(&TweenObject::onComplete, errored);
    }
    if (!runCallback(&TweenObject::onUpdate, errored)) return false;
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
