#pragma once
// Zooms in a little while the pointer is over the actor.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_332 : public velmora::ActorScript {
public:
    explicit ActorEvents_332(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
