#pragma once
// Event sheet of actor type 566: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class WorryingVirusHelpSheet : public velmora::ActorScript {
public:
    explicit WorryingVirusHelpSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
