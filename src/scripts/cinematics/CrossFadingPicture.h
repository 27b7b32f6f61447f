#pragma once
// A picture that cross-fades to its next one on the first two phases.
#include "behavior/ActorScript.h"

namespace game {

class CrossFadingPicture : public velmora::ActorScript {
public:
    explicit CrossFadingPicture(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    double _phase = 0, _opacity = 0, _alignementDroite = 0;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
