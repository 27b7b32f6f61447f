#pragma once
// A flickering light of the cinematics; it only moves the phase on.
#include "behavior/ActorScript.h"

namespace game {

class CinematicFlicker : public velmora::ActorScript {
public:
    explicit CinematicFlicker(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    double _phase = 0, _opacity = 0;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
