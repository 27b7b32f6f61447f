#pragma once
// Back-to-title button: also ends the board being played.
#include "scripts/menus/NavigationButton.h"

namespace game {

class BackToTitleButton : public NavigationButton {
public:
    explicit BackToTitleButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
