#pragma once
// The pill on the card of the next random heal: grows in, pulses, and spins
// away when it is released.
#include "behavior/ActorScript.h"

namespace game {

class Pill : public velmora::ActorScript {
public:
    explicit Pill(velmora::ActorBase* actor) : ActorScript(actor) {}

    bool _dying = false;

    void init() override;
    void killPill();
    static const velmora::ClassRecord& record();
};

}  // namespace game
