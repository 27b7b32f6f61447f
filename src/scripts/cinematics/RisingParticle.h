#pragma once
// A particle of the doctor scene: rises, grows and fades out.
#include "behavior/ActorScript.h"

namespace game {

class RisingParticle : public velmora::ActorScript {
public:
    explicit RisingParticle(velmora::ActorBase* actor) : ActorScript(actor) {}

    double _size = 0;  // the scale it grows to, in percent
    double _randomGrow = 0;

    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
