#pragma once
// A showcase picture of the cinematics, drawn dimmed in the showcase scene.
#include "behavior/ActorScript.h"

namespace game {

class ShowcasePicture : public velmora::ActorScript {
public:
    explicit ShowcasePicture(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
