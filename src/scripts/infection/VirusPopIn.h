#pragma once
// The virus's appearance: it pops in with its sound and then pulses.
#include "behavior/ActorScript.h"

namespace game {

class VirusPopIn : public velmora::ActorScript {
public:
    explicit VirusPopIn(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
