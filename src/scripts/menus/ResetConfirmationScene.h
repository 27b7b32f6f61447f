#pragma once
// The event sheet of the reset confirmation: OK clears the progress and
// starts a new game once the cleared progress is saved; Back returns to the
// title.
#include <memory>

#include "behavior/SceneScript.h"

namespace game {

class ResetConfirmationScene : public velmora::SceneScript {
public:
    void init() override;
    void _customEvent_ButtonOk();
    void _customEvent_ButtonBack();
    void _customBlock_ResetMedalsPerLevel();

    static const velmora::ClassRecord& record();

private:
    // OK was pressed and the store has not answered yet; shared with the
    // answer, which finds it gone when the scene was left meanwhile.
    std::shared_ptr<bool> resetting_ = std::make_shared<bool>(false);
    // Back was pressed: the first press that decides wins, and OK does nothing after it.
    bool backChosen_ = false;
};

}  // namespace game
