#pragma once
// A slide with its projector sound: closes on every OK and opens on its next picture.
#include "behavior/ActorScript.h"

namespace game {

class ProjectorSlide : public velmora::ActorScript {
public:
    explicit ProjectorSlide(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    double _phase = 0, _opacity = 0;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
