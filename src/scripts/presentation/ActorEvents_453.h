#pragma once
// Event sheet of actor type 453: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_453 : public velmora::ActorScript {
public:
    explicit ActorEvents_453(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
