#pragma once
// The four tweens of one actor (position, angle, opacity, scale), reused for
// the actor's whole life.
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenFloat2.h"

namespace velmora {

class ActorTweenProperties {
public:
    TweenFloat2 xy;           // top-left position: value1 = x, value2 = y
    TweenFloat angle;         // degrees
    TweenFloat alpha;         // display opacity
    TweenFloat2 realScaleXY;  // value1 = scale x, value2 = scale y

    // Stops the running ones where they are, without callbacks.
    void cancel();
    void pause();
    void unpause();
};

}  // namespace velmora
