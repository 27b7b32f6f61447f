#pragma once
// Event sheet of actor type 560: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_560 : public velmora::ActorScript {
public:
    explicit ActorEvents_560(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
