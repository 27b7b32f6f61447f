#pragma once
// Board_Infection: the infection of the board as a whole. Chooses the cards
// to infect at the start and after every miss (by the level's infection
// type), offers the pill after a run of pairs, kills the viruses of healed
// cards one after another, and brings a wiped-out infection back.
#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class BoardInfection : public velmora::SceneScript {
public:
    double _InfectionType = 0;
    velmora::ListPtr _InfectedCards;
    velmora::ListPtr _VirusToBeKilled;
    velmora::ListPtr _NeighbourOfInfectedCard;
    velmora::ListPtr _TempCardsList;
    double _TempListIndex = 0;
    double _TempNumber = 0;
    bool _TempBool = false;
    ActorHandle _TempActor;
    bool _VirusKilledPreviousTurn = false;
    ActorHandle _NextRandomHeal;
    ActorHandle _Pill;
    bool _BonusButNoVirus = false;
    // Declared for the scene data; never read here.
    Value _TovakiSequence, _LaunchedTovaki, _Syringe;
    double _TovakiNumber = 0;
    double _NumberOfChainedSuccess = 0;

    BoardInfection();
    void init() override;

    void prepareInfection(double type);
    void infectRandomCardsAtStart(double count);
    void propagate();
    void findNeighboursToInfectedCards();
    void infectNeighbour();
    void infectRandomCard();
    bool infectTwin();
    void findNextRandomHeal();
    void healRandomCard();
    void releaseNextRandomHeal();
    double killVirusInList();
    void setVirusToResurect();
    void resurectVirus();
    bool lastWinnablePairRemaining() const;
    double countInfectedOrSickCards() const;
    void cleanAllJustHealedStatus();

    static const velmora::ClassRecord& record();

private:
    // Types 2 and 3 spread only when no red protection token is left.
    bool heldBackByRedTokens() const;
    // Heals the last infected card of the last pair and kills its virus.
    void healLastPair();
};

}  // namespace game
