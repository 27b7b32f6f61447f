#pragma once
// The title's logo: pops in, then pulses.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class ActorEvents_110 : public velmora::ActorScript {
public:
    explicit ActorEvents_110(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
