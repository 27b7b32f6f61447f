#pragma once
// Character_Code: a person drawn on a card. Knows its twin (the same person
// on the other side of the board), the card it sits on, its shape and colour
// values, and its sickness, which its animation shows.
#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CardCharacter : public velmora::ActorScript {
public:
    explicit CardCharacter(velmora::ActorBase* actor) : ActorScript(actor) {}

    ActorHandle _TwinCharacter;
    ActorHandle _AttachedCard;
    double _Shape = 0;
    double _Color = 0;
    bool _sick = false;
    bool _ShowingQR = false;
    bool _mouvementIdle = false;

    void setSicknessStatus(bool sick);
    void setSickHint(bool show);

    static const velmora::ClassRecord& record();
};

}  // namespace game
