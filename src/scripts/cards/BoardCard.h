#pragma once
// Card_TurnEffect: a card of the board. Owns the card's face state and the
// character attached to it, plays the turns face up and face down, turns the
// player's click into a turned card once every gate agrees, shows the speech
// bubble of the bubble pair and takes a matched card off the board.
#include <cstdint>
#include <memory>
#include <string>

#include "behavior/ActorScript.h"
#include "scripts/characters/SpeechBubblePlacement.h"
#include "scripts/common/GameTools.h"

namespace velmora {
class TimedTask;
}

namespace game {

class BoardCard : public velmora::ActorScript {
public:
    explicit BoardCard(velmora::ActorBase* actor) : ActorScript(actor) {}

    // Face states.
    static constexpr double NO_CHARACTER = -1, FACE_DOWN = 0, FACE_UP = 1, REMOVED = 2, TURNING = 3;

    Value _CharacType;  // the attached character's actor type
    double _CardStatus = NO_CHARACTER;
    ActorHandle _CharacterActor;
    double _Xinitial = 0, _Yinitial = 0;
    bool _OnBoard = true;
    bool _CardBeingPressed = false;
    bool _BubbleCreated = false;
    ActorHandle _CardBubble;
    bool _ShowingTheSick = false;
    velmora::ListPtr _HintCardsShape, _HintCardsColor;
    Value _tempActor;
    bool _MouvementIdle = false;

    void init() override;

    void attachCharacter(const Value& character);
    void turnToRecto();
    void turnToVerso();
    // The memorisation's turn face down: also cancels the pending turn back and,
    // on a card still turning face up, happens once the card is up.
    void hideCard();
    void showCard(double seconds);
    void showTheSick();
    void removeCard();
    // Off the board without having been matched (no character to show).
    void leaveBoard();
    void createBubble();
    // Where this card's speech bubble stands among the cards still on the board.
    SpeechBubblePlacement::Place bubblePlace();
    Value getTwin();

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* card() const;
    velmora::Actor* character() const { return _CharacterActor.get(); }
    void onPress(int state);
    void onLeave(int state);
    void onRelease(int state);
    void onScenePress();
    bool clickAccepted();
    // Hands the card's turn to the selection once the board can take it.
    void reportTurn();
    void afterTurnUp();
    // Puts the person where its card is drawn: its place on the card
    // (centred across, bottom-aligned), at the card's scale and angle.
    void placeCharacter();
    // Moves the card to a layer, its person with it just above it.
    void toLayer(const std::string& name);

    std::weak_ptr<velmora::TimedTask> turnBack_;  // the memorisation's pending turn face down
    std::weak_ptr<velmora::TimedTask> report_;    // a bubble card's report waiting for the board
    bool hideWhenUp_ = false;
    bool turningUp_ = false;
    bool bubbleOpen_ = false;   // the bubble is shown and not closed yet
    std::uint64_t press_ = 0;   // the press that armed the card
};

}  // namespace game
