#pragma once
// A picture that cross-fades to its next one on the first two phases.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_316 : public velmora::ActorScript {
public:
    explicit ActorEvents_316(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    double _phase = 0, _opacity = 0, _alignementDroite = 0;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
