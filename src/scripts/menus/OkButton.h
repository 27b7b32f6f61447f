#pragma once
// OK button: confirms the board intro, a cinematic step or the progress reset.
#include "scripts/menus/DialogButton.h"

namespace game {

class OkButton : public DialogButton {
public:
    explicit OkButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();
};

}  // namespace game
