#pragma once
// The time bar of the memorisation phase: it shrinks to nothing over the
// display time, then goes.
#include "behavior/ActorScript.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class ActorEvents_379 : public velmora::ActorScript {
public:
    explicit ActorEvents_379(velmora::ActorBase* owner) : ActorScript(owner) {}

    void _customBlock_StartTimeCounter(double seconds);

    static const velmora::ClassRecord& record();
};

}  // namespace game
