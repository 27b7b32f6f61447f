#pragma once
// Event sheet of actor type 453: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class SyringeGaugeSheet : public velmora::ActorScript {
public:
    explicit SyringeGaugeSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
