#pragma once
// Keeps its actor simulated while it is off the screen.
#include "behavior/ActorScript.h"

namespace game {

class AlwaysSimulate : public velmora::ActorScript {
public:
    explicit AlwaysSimulate(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
