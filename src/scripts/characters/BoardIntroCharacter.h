#pragma once
// The board's intro character: shown beside the intro text; when the player
// confirms the intro it fades away and puts the board's buttons, the red
// token counter and the syringe gauge in place, then the help button and the
// level's infection type with the virus name. It also clears the landed-token
// flag every step.
#include "behavior/ActorScript.h"

namespace velmora {
class Actor;
class ClassRecord;
}  // namespace velmora

namespace game {

class BoardIntroCharacter : public velmora::ActorScript {
public:
    static constexpr int END_BUTTON = 163, RETRY_BUTTON = 161, RED_COUNTER = 688, GAUGE = 453, HELP_BUTTON = 582,
                         INFECTION_LABEL = 586, TEXT = 537;

    explicit BoardIntroCharacter(velmora::ActorBase* actor) : ActorScript(actor) {}

    // Shown alone (the doctor is invisible).
    bool _Alone = false;
    // The intro confirmation has been handled.
    bool _Done = false;

    void init() override;
    void _customBlock_SetAlone();
    void _customEvent_ButtonOk();

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* self() const;
    bool enabled() const;
    void placeBoardPieces();
    void placeHelpAndInfection();
};

}  // namespace game
