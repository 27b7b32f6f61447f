#pragma once
// The board's end-of-level button: refused (red) until the board is won,
// then green and pulsing; a press after the victory leaves for the next
// scene. It is the target of the victory's flying tokens.
#include "scripts/board/BoardButton.h"

namespace game {

class EndOfLevelButton : public BoardButton {
public:
    explicit EndOfLevelButton(velmora::ActorBase* actor) : BoardButton(actor) {}

    // The victory look was switched on.
    bool _Active = false;

    void init() override;
    static const velmora::ClassRecord& record();

protected:
    bool mayEnter() const override;
    bool mayLeave() const override;
    void pressed() override;

private:
    void update();
};

}  // namespace game
