#pragma once
// Flicker between half and full opacity, every half second.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_360 : public velmora::ActorScript {
public:
    explicit ActorEvents_360(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
