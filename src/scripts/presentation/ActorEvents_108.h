#pragma once
// New-game button: straight into a new game without progress, else to the reset confirmation.
#include "scripts/presentation/NavigationButton.h"

namespace game {

class ActorEvents_108 : public NavigationButton {
public:
    explicit ActorEvents_108(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
