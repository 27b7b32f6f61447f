#pragma once
// The event sheet of the reset confirmation: OK clears the progress and
// starts a new game once the cleared progress is saved; Back returns to the
// title.
#include "behavior/SceneScript.h"

namespace game {

class ResetConfirmationScene : public velmora::SceneScript {
public:
    void init() override;
    void _customEvent_ButtonOk();
    void _customEvent_ButtonBack();
    void _customBlock_ResetMedalsPerLevel();

    static const velmora::ClassRecord& record();
};

}  // namespace game
