#pragma once
// A flag that shows the animation its attribute names.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class Design_239_239_DrapeauCode : public velmora::ActorScript {
public:
    explicit Design_239_239_DrapeauCode(velmora::ActorBase* actor) : ActorScript(actor) {}
    velmora::Value _Langue;
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
