#pragma once
// Button to the closing scene.
#include "scripts/presentation/NavigationButton.h"

namespace game {

class ActorEvents_617 : public NavigationButton {
public:
    explicit ActorEvents_617(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
