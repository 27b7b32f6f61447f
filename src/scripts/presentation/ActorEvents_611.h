#pragma once
// A fixed link button to the store page of another edition of the game; it
// looks and acts as ActorEvents_619. There is no such page: the address is empty.
#include "scripts/presentation/ActorEvents_619.h"

namespace game {

class ActorEvents_611 : public ActorEvents_619 {
public:
    explicit ActorEvents_611(velmora::ActorBase* actor) : ActorEvents_619(actor) {}

    std::string address() const override { return ""; }
    std::string sheetName() const override { return "ActorEvents_611"; }

    static const velmora::ClassRecord& record();
};

}  // namespace game
