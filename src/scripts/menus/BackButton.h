#pragma once
// Back button of the dialogs.
#include "scripts/menus/DialogButton.h"

namespace game {

class BackButton : public DialogButton {
public:
    explicit BackButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();
};

}  // namespace game
