#pragma once
// Event sheet of actor type 210: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class EmptyActorSheet : public velmora::ActorScript {
public:
    explicit EmptyActorSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
