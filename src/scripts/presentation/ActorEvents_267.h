#pragma once
// Back button of the dialogs.
#include "scripts/presentation/DialogButton.h"

namespace game {

class ActorEvents_267 : public DialogButton {
public:
    explicit ActorEvents_267(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();
};

}  // namespace game
