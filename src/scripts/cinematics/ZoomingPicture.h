#pragma once
// A picture that zooms in on the second phase and back out on the fourth.
#include "behavior/ActorScript.h"

namespace game {

class ZoomingPicture : public velmora::ActorScript {
public:
    explicit ZoomingPicture(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    bool _SetBig = false;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
