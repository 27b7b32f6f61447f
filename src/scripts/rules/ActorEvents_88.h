#pragma once
// The virus's appearance: it pops in with its sound and then pulses.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_88 : public velmora::ActorScript {
public:
    explicit ActorEvents_88(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
