/*
 * Runs the turns of the memory game: it takes the cards the player turned, compares them two by
 * two and settles the match or the miss. _MemoryCardsStatus is the gate, going from CLOSED to
 * WAITING_FIRST, FIRST_TURNED and RESOLVING, then back to WAITING_FIRST through reopen. The
 * outcome is played by delayed tasks, so its steps depend on the order of their delays. Once a
 * check finds the board decided, over_ keeps reopen from letting another turn start. Infection,
 * healing and tokens belong to other board scripts, which are driven by messages.
 */
#include "scripts/cards/CardSelection.h"

#include <algorithm>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using velmora::ListPtr;
using velmora::Script;
using velmora::TimedTask;
using Self = CardSelection;

namespace {

ListPtr newList() { return Value::list().asList(); }

// Removes the first equal entry only; a null list or an absent item is left as it is.
void removeFrom(const ListPtr& list, const Value& item) {
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), item);
    if (it != list->end()) list->erase(it);
}

bool contains(const ListPtr& list, const Value& item) {
    return list && std::find(list->begin(), list->end(), item) != list->end();
}

// The type stands for the person on the card: twins are created from one type, so equal types make
// a pair.
Value cardType(const Value& card) { return say(card, "Card_TurnEffect", "_customBlock_GetCharacterType"); }

}  // namespace

Self::CardSelection() {}

void Self::init() { _NumberOfChainedSuccess = 0; }

// Called with false before the deal and with true after it. The second call rebuilds both lists
// from the cards on the board, so nothing of an earlier deal remains in them.
void Self::setCardsCreated(bool created) {
    if (!created) {
        _MemoryCardsStatus = CLOSED;
        return;
    }
    _CardsDisplayed = newList();
    _CardsHidden = newList();
    // Cards that left the board at the deal are no part of the game.
    for (Actor* card : liveActorsOfGroup(CARD_GROUP))
        if (flag(say(card, "Card_TurnEffect", "_customBlock_IsOnBoard"))) _CardsDisplayed->push_back(Value::object(card));
    // Needs _CardsDisplayed complete, since the speaker is drawn from it.
    chooseBubbleCharacter();
    if (!over_) _MemoryCardsStatus = WAITING_FIRST;
}

// Draws one card of the plain home type at random and lists it with its twin as the two that may
// speak. _CardsDisplayed must exist. If no such card is found the list stays empty, and
// checkBubble then refuses every card whatever _BubbleCharacter still holds.
void Self::chooseBubbleCharacter() {
    _TempList = newList();
    for (const Value& c : *_CardsDisplayed)
        if (typeIdOf(liveActor(c)) == HOME_CARD) _TempList->push_back(c);
    _BubbleCardList = newList();
    if (_TempList->empty()) return;  // no home card: nobody speaks
    _TempActor = ActorHandle::of((*_TempList)[std::size_t(Script::randomInt(0, int(_TempList->size()) - 1))]);
    _BubbleCardList->push_back(_TempActor.value());
    _BubbleCardList->push_back(say(_TempActor, "Card_TurnEffect", "_customBlock_GetTwin"));
    _BubbleCharacter = say(_TempActor, "Card_TurnEffect", "_customBlock_GetCharacterType");
}

// Play is open only while a first or second card is awaited and no speaker is still on the board
// with its bubble open.
bool Self::checkCanPlay() const {
    if (_MemoryCardsStatus != WAITING_FIRST && _MemoryCardsStatus != FIRST_TURNED) return false;
    // A speaking card taken off the board holds nothing up.
    Actor* speaker = speaker_.get();
    return !speaker || !flag(say(speaker, "Card_TurnEffect", "_customBlock_IsOnBoard"));
}

// More than a test: a yes uses up the card's right to speak and makes it the speaker, which blocks
// checkCanPlay until bubbleClosed. Asking twice for the same card therefore gives true, then
// false.
bool Self::checkBubble(const Value& card) {
    if (!liveActor(card) || _BubbleCharacter.isNull()) return false;
    if (!(cardType(card) == _BubbleCharacter) || !contains(_BubbleCardList, card)) return false;
    removeFrom(_BubbleCardList, card);
    speaker_ = ActorHandle::of(card);
    return true;
}

// Only the current speaker can lift the block; a close reported by another card changes nothing.
void Self::bubbleClosed(const Value& card) {
    if (liveActor(card) && liveActor(card) == speaker_.get()) speaker_.reset();
}

std::string Self::getBubbleText() {
    // Counts the speakers already used, so checkBubble has to come first: after the first bubble
    // one card is left and the number is 1, after the second none is left and it is 2.
    const double n = 2 - double(_BubbleCardList ? _BubbleCardList->size() : 0);
    return velmora::ValueConvert<std::string>::from(
        sayToScene("Board_LevelManager", "_customBlock_GetBubbleTextNumber", {Value(n)}));
}

// The first card is only remembered; the second decides the turn. On a match the chain grows and
// resolvePair follows after 600 ms. On a miss the chain drops to 0, the cards turn back at 600 ms
// and the end is checked at 650 ms.
void Self::playerTurnedCard(const Value& card) {
    if (_MemoryCardsStatus == WAITING_FIRST) {
        _FirstCard = ActorHandle::of(card);
        _MemoryCardsStatus = FIRST_TURNED;
        return;
    }
    // A report that comes while the board is closed or resolving is dropped.
    if (_MemoryCardsStatus != FIRST_TURNED) return;
    // A card is never its own pair: that would score and strand its twin.
    if (liveActor(card) && liveActor(card) == _FirstCard.get()) return;
    sayToScene("Board_Infection", "_customBlock_CleanAllJustHealedStatus");
    _SecondCard = ActorHandle::of(card);
    // Set before any task is queued, so checkCanPlay refuses further cards during the wait.
    _MemoryCardsStatus = RESOLVING;
    const bool pair = cardType(_FirstCard.value()) == cardType(_SecondCard.value());
    if (pair) {
        // Counted now rather than in resolvePair; endPairTurn reads it later to decide on the next
        // heal.
        _NumberOfChainedSuccess += 1;
        Script::runLater(600, [this](TimedTask&) { resolvePair(); });
        return;
    }
    _NumberOfChainedSuccess = 0;
    sayToScene("Board_Infection", "_customBlock_ReleaseNextRandomHeal");
    Value counter = sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiCount");
    if (liveActor(counter))
        say(counter, "ActorEvents_688", "_customBlock_DecreaseRedTovaki");
    else  // no counter yet: no protection, the miss costs the token sequence
        sayToScene("Board_LevelManager", "_customBlock_ResetToavki");
    Script::runLater(600, [this](TimedTask&) { releaseMiss(); });
    // Comes after releaseMiss so that the check sees the board once the infection has been told to
    // propagate.
    Script::runLater(650, [this](TimedTask&) { checkEnd(); });
    // Goes together with releaseMiss, which leaves the board in RESOLVING when a virus waits; this
    // later task is then the one that reopens it.
    if (flag(sayToScene("Board_Infection", "_customBlock_HasVirusToResurect")))
        Script::runLater(1000, [this](TimedTask&) { resurrect(); });
}

void Self::resolvePair() {
    // Both cards are taken out of the handles once, so every step below works on the same two
    // values.
    const Value first = _FirstCard.value(), second = _SecondCard.value();
    // The heal is asked for while the pair is still on the board, before the two removals.
    sayToScene("Board_Infection", "_customBlock_HealRandomCard", {second});
    say(first, "Card_TurnEffect", "_customBlock_RemoveCard");
    say(second, "Card_TurnEffect", "_customBlock_RemoveCard");
    _AnimationLenght = num(sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {second}));
    // The answer is used as seconds: it sets how long endPairTurn waits, 1.5 giving 1500 ms.
    _TempNumber = num(sayToScene("Board_Infection", "_customBlock_KillVirusInList"));
    if (!_CardsHidden) _CardsHidden = newList();
    for (const Value& c : {first, second}) {
        // A card whose actor is gone reads as null and is kept out of both lists.
        if (c.isNull()) continue;
        _CardsHidden->push_back(c);
        removeFrom(_CardsDisplayed, c);
    }
    sayToScene("Board_LevelManager", "_customBlock_CalculateInfectionRatio");
    // The board takes the next first card from here on, without waiting for endPairTurn.
    reopen();
    sayToScene("Board_Infection", "_customBlock_SetVirusToResurect");
    // A negative time is raised to 0, which still runs the end of the turn as a task.
    Script::runLater(std::max(0.0, _TempNumber * 1000), [this](TimedTask&) { endPairTurn(); });
}

void Self::endPairTurn() {
    // The end check comes first: a pair that ends the board earns no pill,
    // since nothing the player could use may appear on a finished board.
    checkEnd();
    // The second match in a row is the first to earn a heal; a miss in between starts the count
    // again from 0.
    if (!over_ && _NumberOfChainedSuccess >= 2) sayToScene("Board_Infection", "_customBlock_FindNextRandomHeal");
    displayHints();
}

// Turns both cards back before the infection spreads. The board reopens here only if no virus is
// waiting to come back; otherwise that is left to resurrect.
void Self::releaseMiss() {
    say(_FirstCard, "Card_TurnEffect", "_customEvent_TurnToVerso");
    say(_SecondCard, "Card_TurnEffect", "_customEvent_TurnToVerso");
    sayToScene("Board_Infection", "_customEvent_Propagate");
    if (!flag(sayToScene("Board_Infection", "_customBlock_HasVirusToResurect"))) {
        reopen();
        displayHints();
    }
}

// Hints are refreshed after the virus returns, so the card backs reflect the changed health before
// the player can turn a card again.
void Self::resurrect() {
    sayToScene("Board_Infection", "_customBlock_ResurectVirus");
    displayHints();
    reopen();
}

// Does nothing once the game is over, which matters because delayed tasks may still call it after
// the deciding check.
void Self::reopen() {
    if (over_) return;
    _MemoryCardsStatus = WAITING_FIRST;
    _NumberCardShow = 0;
}

// The level manager is asked to check first and its field is read afterwards; the other way round
// would read the result of an earlier check.
void Self::checkEnd() {
    sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
    // The board is decided by the first check that finds no healthy card;
    // a click after it would start a turn on a finished board.
    Value left = getValueForScene("Board_LevelManager", "_IsActiveCardLeft");
    // Only a real boolean false ends the game; a field that is missing or of another type leaves
    // the board open.
    if (left.isBool() && !left.toBool()) {
        over_ = true;
        _MemoryCardsStatus = CLOSED;
    }
}

// Counts the listed cards whose actor is still live; matched cards have already been taken off the
// list by resolvePair. Gives 0 before the first deal.
double Self::countCardsOnBoard() const {
    if (!_CardsDisplayed) return 0;
    return double(std::count_if(_CardsDisplayed->begin(), _CardsDisplayed->end(),
                                [](const Value& c) { return liveActor(c) != nullptr; }));
}

// Every displayed card is refreshed, not just the ones that changed, because a card's hint depends
// on the state of the others. The loop walks a copy of the list, so a message cannot invalidate
// it.
void Self::displayHints() {
    if (!_CardsDisplayed) return;
    for (const Value& c : ValueList(*_CardsDisplayed)) say(c, "Card_Hint", "_customBlock_UpdateHints");
}

const velmora::ClassRecord& Self::record() {
    // Builds a getter and setter pair for a handle member, so scripts read and write the actor as
    // a plain value while the class keeps a handle.
    auto handle = [](ActorHandle Self::*member) {
        return std::pair{[member](Self& s) { return (s.*member).value(); },
                         [member](Self& s, const Value& v) { s.*member = ActorHandle::of(v); }};
    };
    auto first = handle(&Self::_FirstCard), second = handle(&Self::_SecondCard), temp = handle(&Self::_TempActor),
         person = handle(&Self::_CharacterActor);
    auto arg = [](Args a) { return a.empty() ? Value() : a[0]; };
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("CardSelection")
            .base(velmora::SceneScript::record())
            .property("_FirstCard", first.first, first.second, "FirstCard")
            .property("_SecondCard", second.first, second.second, "SecondCard")
            .field("_MemoryCardsStatus", &Self::_MemoryCardsStatus, "MemoryCardsStatus")
            .field("_CardsDisplayed", &Self::_CardsDisplayed, "CardsDisplayed")
            .field("_CardsHidden", &Self::_CardsHidden, "CardsHidden")
            .field("_AnimationLenght", &Self::_AnimationLenght, "AnimationLenght")
            .field("_BubbleCharacter", &Self::_BubbleCharacter, "BubbleCharacter")
            .field("_BubbleCardList", &Self::_BubbleCardList, "BubbleCardList")
            .property("_TempActor", temp.first, temp.second, "TempActor")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .field("_NumberOfChainedSuccess", &Self::_NumberOfChainedSuccess, "NumberOfChainedSuccess")
            .field("_TempList", &Self::_TempList, "TempList")
            .field("_NumberCardShow", &Self::_NumberCardShow, "NumberCardShow")
            .property("_CharacterActor", person.first, person.second, "CharacterActor")
            .field("_VirusToBeKilled", &Self::_VirusToBeKilled, "VirusToBeKilled")
            .rawMethod("_customBlock_SetCardsCreated",
                       [arg](Self& s, Args a) {
                           s.setCardsCreated(arg(a).toBool());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_CheckCanPlay_Cards", [](Self& s, Args) { return Value(s.checkCanPlay()); })
            .rawMethod("_customBlock_CheckBubble", [arg](Self& s, Args a) { return Value(s.checkBubble(arg(a))); }, 1)
            .rawMethod("_customBlock_GetBubbleText", [](Self& s, Args) { return Value(s.getBubbleText()); })
            .rawMethod("_customBlock_BubbleClosed", [arg](Self& s, Args a) {
                s.bubbleClosed(arg(a));
                return Value();
            }, 1)
            .rawMethod("_customBlock_PlayerTurnedCard",
                       [arg](Self& s, Args a) {
                           s.playerTurnedCard(arg(a));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_AddOneCardShown",
                       [](Self& s, Args) {
                           // Only callers by name raise this count; reopen sets it back to 0 for
                           // each new turn.
                           s._NumberCardShow += 1;
                           return Value();
                       })
            .rawMethod("_customBlock_GetCardShownNumber", [](Self& s, Args) { return Value(s._NumberCardShow); })
            .rawMethod("_customBlock_ResetCardShown",
                       [](Self& s, Args) {
                           s._NumberCardShow = 0;
                           return Value();
                       })
            .rawMethod("_customBlock_CountCardsOnBoard", [](Self& s, Args) { return Value(s.countCardsOnBoard()); })
            .rawMethod("_customBlock_GetDisplayedCardList",
                       [](Self& s, Args) { return s._CardsDisplayed ? Value(s._CardsDisplayed) : Value(); })
            .rawMethod("_customBlock_DsiplayHints",
                       [](Self& s, Args) {
                           s.displayHints();
                           return Value();
                       })
            .rawMethod("_customBlock_ChooseBubbleCharacter",
                       [](Self& s, Args) {
                           // Guards the call made by name, which may come before a deal has
                           // created the list that chooseBubbleCharacter dereferences.
                           if (s._CardsDisplayed) s.chooseBubbleCharacter();
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
