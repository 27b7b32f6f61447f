#pragma once
// Spark: flies off in a random direction, pops in and vanishes after 400 ms.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_263 : public velmora::ActorScript {
public:
    explicit ActorEvents_263(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
