#pragma once
// Fireworks particle: flies off, fades after a second and goes back to the pool.
#include "behavior/ActorScript.h"

namespace game {

class FireworksParticle : public velmora::ActorScript {
public:
    explicit FireworksParticle(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
