#pragma once
// OK button: confirms the board intro, a cinematic step or the progress reset.
#include "scripts/presentation/DialogButton.h"

namespace game {

class ActorEvents_101 : public DialogButton {
public:
    explicit ActorEvents_101(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();
};

}  // namespace game
