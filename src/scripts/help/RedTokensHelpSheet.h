#pragma once
// Event sheet of actor type 560: it has no actions, the game data attaches it all the same.
#include "behavior/ActorScript.h"

namespace game {

class RedTokensHelpSheet : public velmora::ActorScript {
public:
    explicit RedTokensHelpSheet(velmora::ActorBase* actor) : ActorScript(actor) {}

    static const velmora::ClassRecord& record();
};

}  // namespace game
