#pragma once
// Button to the level selection.
#include "scripts/menus/NavigationButton.h"

namespace game {

class LevelsButton : public NavigationButton {
public:
    explicit LevelsButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
