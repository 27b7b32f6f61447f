#pragma once
// A fixed link button of the menus (an article of the game's development
// log); EditionLinkButton is the same button for another page. The game has no
// such pages yet: the address is empty, and a press is traced instead.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class DevelopmentLogLinkButton : public velmora::ActorScript {
public:
    explicit DevelopmentLogLinkButton(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    void init() override;
    virtual std::string address() const { return ""; }
    virtual std::string sheetName() const { return "ActorEvents_619"; }

    static const velmora::ClassRecord& record();
};

}  // namespace game
