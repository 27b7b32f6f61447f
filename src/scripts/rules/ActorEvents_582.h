#pragma once
// The board's help button: until the board is won, a press opens the help
// page of the level's infection type.
#include "scripts/rules/BoardButton.h"

namespace game {

class ActorEvents_582 : public BoardButton {
public:
    explicit ActorEvents_582(velmora::ActorBase* actor) : BoardButton(actor) {}
    static const velmora::ClassRecord& record();

protected:
    bool mayEnter() const override;
    bool mayLeave() const override;
    void pressed() override;
};

}  // namespace game
