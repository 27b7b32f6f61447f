#pragma once
// Event sheet of actor type 34: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class OtherPersonSheet : public velmora::ActorScript {
public:
    explicit OtherPersonSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
