#pragma once
// The board's retry button: a press restarts the board at any time (unless
// a help page holds the screen); after a lost board it pulses.
#include "scripts/board/BoardButton.h"

namespace game {

class RetryButton : public BoardButton {
public:
    explicit RetryButton(velmora::ActorBase* actor) : BoardButton(actor) {}

    // The board is being played; false after a lost board.
    bool _jeu = false;

    void init() override;
    void _customEvent_reloadButton() { _jeu = false; }
    static const velmora::ClassRecord& record();

protected:
    bool mayEnter() const override;
    bool mayLeave() const override;
    void pressed() override;
};

}  // namespace game
