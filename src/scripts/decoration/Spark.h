#pragma once
// Spark: flies off in a random direction, pops in and vanishes after 400 ms.
#include "behavior/ActorScript.h"

namespace game {

class Spark : public velmora::ActorScript {
public:
    explicit Spark(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
