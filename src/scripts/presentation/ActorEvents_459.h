#pragma once
// Fade-in over one second (the graduation marks of the gauge).
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_459 : public velmora::ActorScript {
public:
    explicit ActorEvents_459(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
