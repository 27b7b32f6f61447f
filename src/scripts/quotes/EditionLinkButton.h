#pragma once
// A fixed link button to the store page of another edition of the game; it
// looks and acts as DevelopmentLogLinkButton. There is no such page: the address is empty.
#include "scripts/quotes/DevelopmentLogLinkButton.h"

namespace game {

class EditionLinkButton : public DevelopmentLogLinkButton {
public:
    explicit EditionLinkButton(velmora::ActorBase* actor) : DevelopmentLogLinkButton(actor) {}

    std::string address() const override { return ""; }
    std::string sheetName() const override { return "ActorEvents_611"; }

    static const velmora::ClassRecord& record();
};

}  // namespace game
