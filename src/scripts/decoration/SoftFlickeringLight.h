#pragma once
// Soft flicker between 70 and 90 % opacity, every half second.
#include "behavior/ActorScript.h"

namespace game {

class SoftFlickeringLight : public velmora::ActorScript {
public:
    explicit SoftFlickeringLight(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
