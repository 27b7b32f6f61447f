#pragma once
// A pulsing link button to the game's account on the second network. The
// game has no account there: the address is empty, and a press is traced instead.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class AccountLinkButton : public velmora::ActorScript {
public:
    explicit AccountLinkButton(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    std::string address() const { return ""; }
    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
