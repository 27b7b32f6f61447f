#pragma once
// TweenObject: the base of every tween. A tween moves its value(s) from a
// start to an end over a duration in integer milliseconds, shaped by an
// easing curve, calls onUpdate after every step and onComplete once at the
// end. All tweens are stepped by TweenManager once per fixed step.
//
// Owners keep their tween objects and start them again and again; the
// manager only points at running ones. Destroying a tween takes it out of the
// manager's lists, so an owner may go at any time.
//
// A TextError raised by a callback is written to the trace log and ends the
// tween (it is cancelled, or stays finished when it was its last step); the
// other callback of a last step still runs. Other exceptions propagate.
#include <functional>

#include "utils/Object.h"
#include "utils/motion/EasingFunction.h"

namespace velmora {

class TweenManager;

class TweenObject : public Object {
public:
    TweenObject() = default;
    TweenObject(const TweenObject&) = delete;
    TweenObject& operator=(const TweenObject&) = delete;
    ~TweenObject() override;

    // The curve; never null once started (Easing::linear replaces null).
    const EasingFunction* easing = nullptr;
    int time = 0;      // ms since the start, 0 .. duration
    int duration = 0;  // total ms; at least 1 once started with 0 or more
    bool active = false;
    bool paused = false;  // while set, update does nothing
    bool updated = false;
    bool finished = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // Starts or restarts the tween from time 0. A duration of 0 completes at
    // once, inside this call (callbacks chained after the call do not run).
    void _tween(const EasingFunction* easing, int durationMs);
    // One step of elapsedMs.
    void update(int elapsedMs);
    TweenObject& doOnUpdate(std::function<void()> callback);
    TweenObject& doOnComplete(std::function<void()> callback);
    // Recomputes the value(s) from time, duration and easing.
    virtual void updateValue() {}

protected:
    // The rate of the curve's argument: time / duration.
    double rate() const { return duration == 0 ? 1.0 : static_cast<double>(time) / duration; }
    static double lerp(double rate, double from, double to) { return (1 - rate) * from + rate * to; }

private:
    friend class TweenManager;
    // update; false when a callback destroyed the tween.
    bool advance(int elapsedMs);
    // Runs one of the two callbacks; false when it destroyed the tween. A
    // text error is traced and `errored` set. The callback may replace or
    // clear itself while it runs.
    bool runCallback(std::function<void()> TweenObject::*which, bool& errored);

    int activeIndex_ = -1;  // place in the manager's active list, -1 when not in it
    bool inFinishedList_ = false;
};

}  // namespace velmora
