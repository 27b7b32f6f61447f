#pragma once
// Button to the quote scene.
#include "scripts/presentation/NavigationButton.h"

namespace game {

class ActorEvents_114 : public NavigationButton {
public:
    explicit ActorEvents_114(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
