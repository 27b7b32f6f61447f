#pragma once
// TweenTimer: a tween without value; it only counts time so that its
// completion callback runs after a delay.
#include "utils/motion/TweenObject.h"

namespace velmora {

class TweenTimer : public TweenObject {
public:
    TweenTimer& tween(int durationMs);
};

}  // namespace velmora
