#pragma once
// Flicker between half and full opacity, every half second.
#include "behavior/ActorScript.h"

namespace game {

class FlickeringLight : public velmora::ActorScript {
public:
    explicit FlickeringLight(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
