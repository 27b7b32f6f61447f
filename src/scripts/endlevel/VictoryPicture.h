#pragma once
// A picture in the player's language that pops in.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class VictoryPicture : public velmora::ActorScript {
public:
    explicit VictoryPicture(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
