#pragma once
// The board's help button: until the board is won, a press opens the help
// page of the level's infection type.
#include "scripts/board/BoardButton.h"

namespace game {

class BoardHelpButton : public BoardButton {
public:
    explicit BoardHelpButton(velmora::ActorBase* actor) : BoardButton(actor) {}
    static const velmora::ClassRecord& record();

protected:
    bool mayEnter() const override;
    bool mayLeave() const override;
    void pressed() override;
    bool takesPresses() const override;
};

}  // namespace game
