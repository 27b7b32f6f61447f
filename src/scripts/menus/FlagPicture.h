#pragma once
// A flag that shows the animation its attribute names.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class FlagPicture : public velmora::ActorScript {
public:
    explicit FlagPicture(velmora::ActorBase* actor) : ActorScript(actor) {}
    velmora::Value _Langue;
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
