#pragma once
// New-game button: straight into a new game without progress, else to the reset confirmation.
#include "scripts/menus/NavigationButton.h"

namespace game {

class NewGameButton : public NavigationButton {
public:
    explicit NewGameButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
