#pragma once
// Card_Infection: the infection state of one card (infected, sick through its
// twin, just healed), its neighbours on the board, and the questions the
// board's behaviours ask about it.
#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CardInfection : public velmora::ActorScript {
public:
    explicit CardInfection(velmora::ActorBase* actor) : ActorScript(actor) {}

    velmora::ListPtr _Neighbours;
    double _Distance = 0;
    ActorHandle _Virus;
    bool _Infected = false;
    bool _Sick = false;
    bool _InfectedAtStart = false;
    bool _CantBeInfectedFromStartAtRandom = true;  // true: a random infection may choose the card
    bool _JustHealed = false;
    ActorHandle _TempActor;

    void findNeighbours();
    void infectCard();
    void heal();
    void healSpecial();
    void healNeighbours();
    void propagate();
    void twinSickStatus(bool sick);

    bool onBoard() const;
    bool isUninfected() const { return onBoard() && !_Infected; }
    bool isInfected() const { return onBoard() && _Infected; }
    bool isHealthy() const { return onBoard() && !_Infected && !_Sick; }
    bool isSickButUninfected() const { return onBoard() && _Sick && !_Infected; }
    bool canBeInfected() const { return !_JustHealed && isUninfected(); }
    bool hasInfectedNeighbour() const;
    Value getSickTwin();

    static const velmora::ClassRecord& record();
};

}  // namespace game
