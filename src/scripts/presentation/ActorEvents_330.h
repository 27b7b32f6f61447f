#pragma once
// A picture that zooms in on the second phase and back out on the fourth.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_330 : public velmora::ActorScript {
public:
    explicit ActorEvents_330(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
    bool _SetBig = false;
    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();
};

}  // namespace game
