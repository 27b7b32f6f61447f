#pragma once
// Event sheet of actor type 8: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class PersonSheet : public velmora::ActorScript {
public:
    explicit PersonSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
