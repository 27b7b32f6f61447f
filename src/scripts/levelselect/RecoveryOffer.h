#pragma once
// The offer to recover lost progress on the level selection: pressing it
// arms the recovery and opens the page that explains it.
#include "behavior/ActorScript.h"

namespace game {

class RecoveryOffer : public velmora::ActorScript {
public:
    explicit RecoveryOffer(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
