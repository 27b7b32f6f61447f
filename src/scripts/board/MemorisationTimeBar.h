#pragma once
// The time bar of the memorisation phase: it shrinks to nothing over the
// display time, then goes.
#include "behavior/ActorScript.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class MemorisationTimeBar : public velmora::ActorScript {
public:
    explicit MemorisationTimeBar(velmora::ActorBase* owner) : ActorScript(owner) {}

    void _customBlock_StartTimeCounter(double seconds);

    static const velmora::ClassRecord& record();
};

}  // namespace game
