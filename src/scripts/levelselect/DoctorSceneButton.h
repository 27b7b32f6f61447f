#pragma once
// The closing-scene button of the level selection: invisible and inert until
// the closing quote was shown; then it pulses, shows the closing quote in the
// quote panel while the mouse is over it, and leads to the doctor scene.
#include "behavior/ActorScript.h"

namespace game {

class DoctorSceneButton : public velmora::ActorScript {
public:
    explicit DoctorSceneButton(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    velmora::Value _SCENE;
    double _level = 0;

    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
