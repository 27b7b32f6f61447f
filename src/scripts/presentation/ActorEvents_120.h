#pragma once
// Button to the level selection.
#include "scripts/presentation/NavigationButton.h"

namespace game {

class ActorEvents_120 : public NavigationButton {
public:
    explicit ActorEvents_120(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
