#pragma once
// Button to the closing scene.
#include "scripts/menus/NavigationButton.h"

namespace game {

class ClosingSceneButton : public NavigationButton {
public:
    explicit ClosingSceneButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
