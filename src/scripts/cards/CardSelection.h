#pragma once
// Board_CardSelection: the turn logic of the memory game. Keeps the cards
// still on the board, takes the cards the player turns one at a time and,
// after the second, resolves a pair (the pair leaves the board) or a miss
// (both cards turn back); chooses the pair whose characters speak.
#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CardSelection : public velmora::SceneScript {
public:
    // Turn states.
    static constexpr double CLOSED = -1, WAITING_FIRST = 0, FIRST_TURNED = 1, RESOLVING = 2;

    ActorHandle _FirstCard, _SecondCard;
    double _MemoryCardsStatus = CLOSED;
    velmora::ListPtr _CardsDisplayed;
    velmora::ListPtr _CardsHidden;
    double _AnimationLenght = 0;
    Value _BubbleCharacter;  // actor type of the bubble pair
    velmora::ListPtr _BubbleCardList;
    ActorHandle _TempActor;
    double _TempNumber = 0;
    double _NumberOfChainedSuccess = 0;
    velmora::ListPtr _TempList;
    double _NumberCardShow = 0;
    ActorHandle _CharacterActor;
    velmora::ListPtr _VirusToBeKilled;

    CardSelection();
    void init() override;

    void setCardsCreated(bool created);
    // A card may be turned: the board waits for a first or a second card and
    // no speaking card's turn is waiting for the press that closes its bubble.
    bool checkCanPlay() const;
    // True when `card` speaks: it shows its bubble, and its turn waits for
    // the press that closes it (bubbleClosed).
    bool checkBubble(const Value& card);
    void bubbleClosed(const Value& card);
    std::string getBubbleText();
    void playerTurnedCard(const Value& card);
    void displayHints();
    void chooseBubbleCharacter();
    // The cards of the list that still exist (a card taken out of the scene is off the board too).
    double countCardsOnBoard() const;

    static const velmora::ClassRecord& record();

private:
    void resolvePair();
    void endPairTurn();
    void releaseMiss();
    void resurrect();
    // Asks for the end check; once it finds the board over, the board stays closed.
    void checkEnd();
    // Back to the first card of a turn, unless the board is over.
    void reopen();

    bool over_ = false;
    // The speaking card turned face up whose turn is not reported yet: until
    // its bubble closes, no other card turns, or a turn would go on without
    // it (a third card up, the speaking pair broken, the card left face up).
    ActorHandle speaker_;
};

}  // namespace game
