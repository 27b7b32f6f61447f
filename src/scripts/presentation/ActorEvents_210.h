#pragma once
// Event sheet of actor type 210: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_210 : public velmora::ActorScript {
public:
    explicit ActorEvents_210(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
