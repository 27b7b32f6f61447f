/*
 * Fills the character stocks of a board and deals them out to its cards. Each character type
 * yields two twins, pushed at the same index of a home stock and of the matching work stock, and
 * the deal relies on that alignment to carry a pair across. The stocks must be filled before
 * setCards runs, and dealing empties them as it goes. The selection script is closed for the
 * length of the deal and opened after it. Other scripts reach these methods by name, through the
 * record at the end.
 */
#include "scripts/cards/CardDealer.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using velmora::ListPtr;
using velmora::Script;
using Self = CardDealer;

namespace {

ListPtr newList() { return Value::list().asList(); }

// Takes the entry at index out of the list (the rest keep their order).
Value takeAt(const ListPtr& list, std::size_t index) {
    Value v = (*list)[index];
    list->erase(list->begin() + std::ptrdiff_t(index));
    return v;
}

}  // namespace

// Loops over the addresses of the members so that a missing list is replaced in place; a stock
// that exists keeps its contents.
void Self::ensureStocks() {
    for (ListPtr* stock : {&_CharactersStockHome, &_CharactersStockWork, &_CharactersStockHomeBleu, &_CharactersStockWorkBleu})
        if (!*stock) *stock = newList();
}

void Self::init() {
    _CharactersStockHome = newList();
    _CharactersStockWork = newList();
    _CharactersStockHomeBleu = newList();
    _CharactersStockWorkBleu = newList();
    // Only the press of the key reloads the scene; the release arrives here too and is dropped, as
    // is a press while this behavior is disabled.
    addKeyStateListener("enter", [this](bool pressed, bool, velmora::ListenerList<bool, bool>&) {
        if (!pressed || !behaviorEnabled(*this)) return;
        reloadSceneWithFades(0.2, 0.2);
    });
}

// A number without a branch of its own, 6 for instance, falls through to the last return with its
// 24 plain types. Set 5 holds the same 24 types, split evenly between plain and blue. Choosing a
// set does not touch _TwoSets, which is what makes setCards deal from the blue stocks.
Self::CharacterSet Self::characterSet(double set) {
    if (set == 0) return {{8, 38, 42, 46}, {}, false};
    if (set == 1) return {{58, 60, 42, 44, 74, 76}, {}, false};
    if (set == 2) return {{8, 32, 46, 38, 40, 42, 44, 34}, {}, false};
    if (set == 3) return {{8, 32, 46, 38, 40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78}, {}, true};
    if (set == 4) return {{58, 60, 42, 44, 74, 76}, {54, 56, 38, 40, 70, 72}, false};
    if (set == 5)
        return {{58, 60, 48, 50, 42, 44, 8, 32, 74, 76, 64, 66}, {52, 54, 56, 62, 46, 38, 40, 34, 68, 70, 72, 78}, true};
    if (set == 7) return {{52, 54, 56, 46, 38, 40, 68, 70, 72}, {}, true};
    return {{48, 50, 52, 54, 56, 58, 60, 62, 8, 32, 46, 38, 40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78}, {}, true};
}

// Adds one pair per listed type to whatever the stocks already hold, so a second call without a
// deal in between piles up. Set 0 adds 4 pairs, and set 4 adds 6 plain and 6 blue ones.
void Self::intializesCharactersSet(double set) {
    CharacterSet s = characterSet(set);
    for (int type : s.plain) initializeCharacter(actorTypeValue(type), 0);
    for (int type : s.blue) initializeCharacter(actorTypeValue(type), 1);
    _SimilaritiesHint = s.similaritiesHint;
}

void Self::initializeCharacter(const Value& type, double set) {
    ensureStocks();
    // Zero picks the plain stocks and any other number the blue ones.
    const ListPtr& home = set == 0 ? _CharactersStockHome : _CharactersStockHomeBleu;
    const ListPtr& work = set == 0 ? _CharactersStockWork : _CharactersStockWorkBleu;
    Actor* first = Script::createRecycledActor(type, 100, 100, 0);
    Actor* second = first ? Script::createRecycledActor(type, 100, 100, 0) : nullptr;
    if (!first || !second) {
        // Unknown type: no twins, so the stocks stay index for index.
        platform::trace("Board_CardsPlacement: no character of actor type " + type.toString());
        if (first) Script::recycleActor(first);
        return;
    }
    _TempCharacter1 = ActorHandle(first);
    _TempCharacter2 = ActorHandle(second);
    first->disableActorDrawing();
    second->disableActorDrawing();
    // Both pushes happen in the same call, after both actors are known to exist, which is what
    // gives the twins equal indices.
    home->push_back(Value::object(first));
    work->push_back(Value::object(second));
    // Each twin learns of the other, so the pair can be followed from either end; dealSide needs
    // this to find the home card of a twin left over.
    say(second, "Character_Code", "_customBlock_RememberTwinCharacter", {Value::object(first)});
    say(first, "Character_Code", "_customBlock_RememberTwinCharacter", {Value::object(second)});
}

// Deals in two passes: home cards draw people at random while their twins queue up in
// _CharacterToBePlaceWork, then work cards draw at random from that queue. With 5 people, 5 home
// cards and 4 work cards, the first pass counts 5 pairs, one twin stays queued, its home card
// leaves and the count ends at 4.
void Self::dealSide(int homeType, int workType, const ListPtr& homeStock, const ListPtr& workStock) {
    _CharacterToBePlaceWork = newList();
    for (Actor* card : liveActorsOfType(homeType)) {
        // A work stock shorter than the home stock is refused as well, since an index drawn from
        // the home stock could then lie past its end.
        if (homeStock->empty() || workStock->size() < homeStock->size()) {
            // Nothing left to deal: the card leaves the board rather than wait
            // for a pair that cannot exist.
            say(card, "Card_TurnEffect", "_customBlock_AttachCharacter", {Value()});
            continue;
        }
        _TempNumber = Script::randomInt(0, int(homeStock->size()) - 1);
        const auto index = std::size_t(_TempNumber);
        // The person is read before takeAt, which shifts the entries and would put someone else at
        // this index.
        say(card, "Card_TurnEffect", "_customBlock_AttachCharacter", {(*homeStock)[index]});
        takeAt(homeStock, index);
        // With home A, B, C and work a, b, c, index 1 gives B to the card and queues b, leaving A,
        // C and a, c still aligned.
        _CharacterToBePlaceWork->push_back(takeAt(workStock, index));
        // Counted as soon as the home card is dealt; the last loop takes the pair back if its twin
        // finds no work card.
        _PairsNumber += 1;
    }
    for (Actor* card : liveActorsOfType(workType)) {
        if (_CharacterToBePlaceWork->empty()) {
            say(card, "Card_TurnEffect", "_customBlock_AttachCharacter", {Value()});
            continue;
        }
        // A second, independent draw, so the place of a work card tells nothing about the place of
        // its home card.
        _TempNumber = Script::randomInt(0, int(_CharacterToBePlaceWork->size()) - 1);
        say(card, "Card_TurnEffect", "_customBlock_AttachCharacter",
            {takeAt(_CharacterToBePlaceWork, std::size_t(_TempNumber))});
    }
    // Home cards whose twin found no work card could never be matched.
    for (const Value& twin : ValueList(*_CharacterToBePlaceWork)) {
        // The way back runs from the queued twin to its other twin, and from there to the card
        // that one was attached to.
        Value person = say(twin, "Character_Code", "_customBlock_GetTwin");
        Value card = say(person, "Character_Code", "_customBlock_GetCard");
        if (liveActor(card)) {
            say(card, "Card_TurnEffect", "_customBlock_LeaveBoard");
            _PairsNumber -= 1;
        }
    }
    if (!_CharacterToBePlaceWork->empty())
        platform::trace("Board_CardsPlacement: fewer cards of actor type " + std::to_string(workType) + " than of " +
                        std::to_string(homeType) + "; the unmatched cards leave the board");
    _CharacterToBePlaceWork = newList();
}

// The order matters: the selection closes first so no turn can start on a half-dealt board, and it
// is told of the new cards last because it then lists the ones still on the board.
void Self::setCards() {
    ensureStocks();
    sayToScene("Board_CardSelection", "_customBlock_SetCardsCreated", {Value(false)});
    _PairsNumber = 0;
    dealSide(HOME_CARD, WORK_CARD, _CharactersStockHome, _CharactersStockWork);
    // Without two sets the blue cards draw from the plain stocks, so they get only the people the
    // first deal left behind.
    dealSide(BLUE_HOME_CARD, BLUE_WORK_CARD, _TwoSets ? _CharactersStockHomeBleu : _CharactersStockHome,
             _TwoSets ? _CharactersStockWorkBleu : _CharactersStockWork);
    sayToScene("Board_CardSelection", "_customBlock_SetCardsCreated", {Value(true)});
}

// Puts a person back in a plain stock chosen by the card's type, blue home cards included. Each
// call lengthens only one stock, so twins must be stored in the same order on both sides for
// dealSide to pair them by index.
void Self::storeCharacter(const Value& character, const Value& card) {
    ensureStocks();
    if (!liveActor(character)) return;
    const int type = typeIdOf(liveActor(card));
    (type == HOME_CARD || type == BLUE_HOME_CARD ? _CharactersStockHome : _CharactersStockWork)->push_back(character);
}

const velmora::ClassRecord& Self::record() {
    // An argument the caller left out reads as a null value instead of running past the end.
    auto arg = [](Args a, std::size_t i) { return i < a.size() ? a[i] : Value(); };
    // Registration happens on the first call only; later calls return the same record.
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("CardDealer")
            .base(velmora::SceneScript::record())
            .field("_CharactersStockHome", &Self::_CharactersStockHome, "CharactersStockHome")
            .field("_CharacterToBePlaceWork", &Self::_CharacterToBePlaceWork, "CharacterToBePlaceWork")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .field("_CharactersStockWork", &Self::_CharactersStockWork, "CharactersStockWork")
            .property("_TempCharacter1", [](Self& s) { return s._TempCharacter1.value(); },
                      [](Self& s, const Value& v) { s._TempCharacter1 = ActorHandle::of(v); }, "TempCharacter1")
            .property("_TempCharacter2", [](Self& s) { return s._TempCharacter2.value(); },
                      [](Self& s, const Value& v) { s._TempCharacter2 = ActorHandle::of(v); }, "TempCharacter2")
            .field("_CharactersStockHomeBleu", &Self::_CharactersStockHomeBleu, "CharactersStockHome_Bleu")
            .field("_CharactersStockWorkBleu", &Self::_CharactersStockWorkBleu, "CharactersStockWork_Bleu")
            .field("_TwoSets", &Self::_TwoSets, "TwoSets")
            .field("_TempList", &Self::_TempList, "TempList")
            .field("_SimilaritiesHint", &Self::_SimilaritiesHint, "SimilaritiesHint")
            .field("_PairsNumber", &Self::_PairsNumber, "PairsNumber")
            .rawMethod("_customBlock_intializesCharactersSet",
                       [arg](Self& s, Args a) {
                           s.intializesCharactersSet(arg(a, 0).toFloat());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_SetCards",
                       [](Self& s, Args) {
                           s.setCards();
                           return Value();
                       })
            .rawMethod("_customBlock_InitializeCharacter",
                       [arg](Self& s, Args a) {
                           s.initializeCharacter(arg(a, 0), arg(a, 1).toFloat());
                           return Value();
                       }, 2)
            .rawMethod("_customBlock_InitializeCharacter_",
                       [arg](Self& s, Args a) {
                           s.initializeCharacter(arg(a, 0), 0);
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_StoreCharacter",
                       [arg](Self& s, Args a) {
                           s.storeCharacter(arg(a, 0), arg(a, 1));
                           return Value();
                       }, 2)
            .rawMethod("_customBlock_GetPairsCount", [](Self& s, Args) { return Value(s._PairsNumber); })
            .rawMethod("_customBlock_SetHasSimilaritiesHint", [](Self& s, Args) { return Value(s._SimilaritiesHint); })
            .rawMethod("_customBlock_GetBleuHomeCharactersStock",
                       [](Self& s, Args) { return Value(s._TwoSets ? s._CharactersStockHomeBleu : s._CharactersStockHome); })
            .rawMethod("_customBlock_GetBleuWorkCharactersStock",
                       [](Self& s, Args) { return Value(s._TwoSets ? s._CharactersStockWorkBleu : s._CharactersStockWork); })
            .registerClass();
    return r;
}

}  // namespace game
