#pragma once
// Card_Hint: the hints a card gives. For now the card's back in its hint
// colour, and the hint being shown and released; the hint lists are kept
// here so that their refresh can fill them.
#include "behavior/ActorScript.h"
#include "scripts/GameTools.h"

namespace game {

class Design_235_235_CardHint : public velmora::ActorScript {
public:
    explicit Design_235_235_CardHint(velmora::ActorBase* actor) : ActorScript(actor) {}

    velmora::ListPtr _SimilarShapeList;
    bool _ShowingHint = false;
    bool _CardBeingPressed = false;
    double _HasHintType = 0;  // 0 none, 1 green, 2 yellow, 3 red
    velmora::ListPtr _OtherSickList;
    bool _HasSickToShow = false;
    velmora::ListPtr _ListShown;
    double _CardStatus = -1;

    void init() override;
    void setVersoAnimation();
    void releaseHints();
    // Tilts this card (degrees) as another card's hint asks.
    void tilt(double degrees);

    static const velmora::ClassRecord& record();
};

}  // namespace game
