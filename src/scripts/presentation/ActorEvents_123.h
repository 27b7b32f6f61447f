#pragma once
// Back-to-title button: also ends the board being played.
#include "scripts/presentation/NavigationButton.h"

namespace game {

class ActorEvents_123 : public NavigationButton {
public:
    explicit ActorEvents_123(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
