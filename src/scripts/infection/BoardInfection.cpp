#include "scripts/infection/BoardInfection.h"

#include <algorithm>
#include <cmath>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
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
using Self = BoardInfection;

namespace {

constexpr int PILL = 711;

ListPtr newList() { return Value::list().asList(); }

// A random element of a non-empty list, every element equally likely.
Value pick(const ListPtr& list) {
    return (*list)[std::size_t(Script::randomInt(0, int(list->size()) - 1))];
}

void infect(const Value& card) { say(card, "Card_Infection", "_customBlock_InfectCard"); }
bool ask(const Value& card, const char* question) { return flag(say(card, "Card_Infection", question)); }

ListPtr displayedCards() { return game::sayToScene("Board_CardSelection", "_customBlock_GetDisplayedCardList").asList(); }
double cardsOnBoard() { return num(game::sayToScene("Board_CardSelection", "_customBlock_CountCardsOnBoard")); }

void killVirus(const ActorHandle& virus) { say(virus, "Virus_Code", "_customBlock_KillVirus"); }

}  // namespace

Self::BoardInfection()
    : _InfectedCards(newList()), _VirusToBeKilled(newList()), _NeighbourOfInfectedCard(newList()),
      _TempCardsList(newList()) {}

void Self::init() {
    _VirusToBeKilled = newList();
    _InfectedCards = newList();
    _NextRandomHeal.reset();
}

void Self::prepareInfection(double type) {
    _InfectionType = type;
    for (Actor* card : liveActorsOfGroup(CARD_GROUP)) say(card, "Card_Infection", "_customEvent_FindNeighbours");
}

void Self::infectRandomCardsAtStart(double count) {
    for (Actor* card : liveActorsOfGroup(CARD_GROUP))
        if (ask(Value::object(card), "_customBlock_IsCardInfectedAtStart")) infect(Value::object(card));
    _TempCardsList = newList();
    for (int type : {WORK_CARD, BLUE_WORK_CARD})
        for (Actor* card : liveActorsOfType(type))
            if (ask(Value::object(card), "_customBlock_CanBeInfectedAtRandom")) _TempCardsList->push_back(Value::object(card));
    const double n = std::trunc(count);
    // More draws than candidates stop when the candidates run out.
    for (double i = 0; i < n && !_TempCardsList->empty(); ++i) {
        _TempListIndex = Script::randomInt(0, int(_TempCardsList->size()) - 1);
        const Value card = (*_TempCardsList)[std::size_t(_TempListIndex)];
        infect(card);
        _TempCardsList->erase(_TempCardsList->begin() + std::ptrdiff_t(_TempListIndex));
    }
}

void Self::findNeighboursToInfectedCards() {
    _NeighbourOfInfectedCard = newList();
    for (Actor* card : liveActorsOfGroup(CARD_GROUP))
        if (ask(Value::object(card), "_customBlock_HasInfectedNeighbour"))
            _NeighbourOfInfectedCard->push_back(Value::object(card));
}

void Self::infectNeighbour() {
    if (_NeighbourOfInfectedCard && !_NeighbourOfInfectedCard->empty()) infect(pick(_NeighbourOfInfectedCard));
}

void Self::infectRandomCard() {
    ListPtr shown = displayedCards();
    if (!shown || shown->size() <= 4) return;
    _TempCardsList = newList();
    for (Actor* card : liveActorsOfGroup(CARD_GROUP))
        if (ask(Value::object(card), "_customBlock_CanBeInfectedAtRandom")) _TempCardsList->push_back(Value::object(card));
    if (!_TempCardsList->empty()) infect(pick(_TempCardsList));
}

bool Self::infectTwin() {
    _TempCardsList = newList();
    for (const Value& card : ValueList(*_InfectedCards)) {
        _TempActor = ActorHandle::of(say(card, "Card_Infection", "_customBlock_GetSickTwin"));
        if (_TempActor) _TempCardsList->push_back(_TempActor.value());
    }
    platform::trace("Board_Infection: " + std::to_string(_TempCardsList->size()) + " sick twin(s) to infect");
    if (_TempCardsList->empty()) return false;
    infect(pick(_TempCardsList));
    return true;
}

bool Self::heldBackByRedTokens() const {
    Value counter = game::sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiCount");
    return num(say(counter, "ActorEvents_688", "_customBlock_GetRedProtectionTovakiCount")) > 0;
}

void Self::propagate() {
    findNeighboursToInfectedCards();
    if (cardsOnBoard() <= 2) return;
    const double type = _InfectionType;
    if (type == 0 || type == 1) {
        infectNeighbour();
    } else if (type == 2) {
        if (!heldBackByRedTokens()) infectRandomCard();
    } else if (type == 3) {
        if (heldBackByRedTokens()) return;
        // The walk uses the list as built: a card infected now does not spread further this turn.
        for (const Value& card : ValueList(*_NeighbourOfInfectedCard))
            if (Script::randomInt(1, 3) == 1) infect(card);
    } else if (type == 4) {
        if (!infectTwin()) infectNeighbour();
    }
}

void Self::findNextRandomHeal() {
    if (!flag(game::sayToScene("Board_LevelManager", "_customBlock_GetPillBonus"))) return;
    const std::size_t infected = _InfectedCards->size();
    if ((_InfectionType == 3 && infected <= 1) || (_InfectionType != 3 && infected == 0)) {
        _BonusButNoVirus = true;
        return;
    }
    _NextRandomHeal = ActorHandle::of(pick(_InfectedCards));
    Actor* card = _NextRandomHeal.get();
    if (!card) return;
    Actor* pill = Script::createRecycledActorOnLayer(Script::getActorType(PILL), card->getXCenter(), card->getYCenter(),
                                                     layerNamed("bulle"));
    _Pill = ActorHandle(pill);
}

void Self::healRandomCard() {
    if (!_BonusButNoVirus && _NextRandomHeal) say(_NextRandomHeal, "Card_Infection", "_customBlock_HealSpecial");
}

void Self::releaseNextRandomHeal() {
    if (_NextRandomHeal) say(_Pill, "ActorEvents_711", "_customBlock_KillPill");
    _Pill.reset();
    _NextRandomHeal.reset();
    _BonusButNoVirus = false;
}

double Self::killVirusInList() {
    _TempListIndex = 0;
    _TempNumber = 0;
    // The queue is taken as it stands and emptied now: a heal that queues a
    // virus before the final task below belongs to a later kill, not lost.
    std::vector<ActorHandle> queued;
    for (const Value& v : *_VirusToBeKilled) queued.push_back(ActorHandle::of(v));
    _VirusToBeKilled->clear();
    for (const ActorHandle& virus : queued) {
        Script::runLater(std::round(_TempListIndex * 0.2 * 1000), [virus](TimedTask&) { killVirus(virus); });
        _TempListIndex += 1;
    }
    const double n = double(queued.size());
    Script::runLater(std::round((n * 0.2 + 0.2) * 1000), [this](TimedTask&) {
        if (lastWinnablePairRemaining()) healLastPair();
    });
    return n * 0.2 + 0.25;
}

void Self::healLastPair() {
    ListPtr shown = displayedCards();
    if (!shown) return;
    for (const Value& card : ValueList(*shown)) {
        if (!ask(card, "_customBlock_IsInfected")) continue;
        const std::size_t before = _VirusToBeKilled->size();
        say(card, "Card_Infection", "_customBlock_Heal");
        // Kill exactly what this heal queued (the card's own virus).
        std::vector<ActorHandle> healed;
        for (std::size_t i = before; i < _VirusToBeKilled->size(); ++i)
            healed.push_back(ActorHandle::of((*_VirusToBeKilled)[i]));
        _VirusToBeKilled->erase(_VirusToBeKilled->begin() + std::ptrdiff_t(std::min(before, _VirusToBeKilled->size())),
                                _VirusToBeKilled->end());
        for (const ActorHandle& virus : healed) killVirus(virus);
    }
}

void Self::setVirusToResurect() {
    if (_InfectionType == 0 || _InfectionType == 2) return;
    if (!(cardsOnBoard() > 2)) return;
    _TempBool = false;
    for (Actor* card : liveActorsOfGroup(CARD_GROUP)) {
        if (ask(Value::object(card), "_customBlock_IsInfected")) {
            _TempBool = true;
            break;
        }
    }
    if (!_TempBool) _VirusKilledPreviousTurn = true;
}

void Self::resurectVirus() {
    if (!_VirusKilledPreviousTurn) return;
    infectRandomCard();
    _VirusKilledPreviousTurn = false;
}

bool Self::lastWinnablePairRemaining() const { return cardsOnBoard() == 2 && _InfectedCards->size() == 1; }

double Self::countInfectedOrSickCards() const {
    ListPtr shown = displayedCards();
    if (!shown) return 0;
    double n = 0;
    for (const Value& card : ValueList(*shown))
        if (!ask(card, "_customBlock_IsHealthy")) n += 1;
    return n;
}

void Self::cleanAllJustHealedStatus() {
    for (Actor* card : liveActorsOfGroup(CARD_GROUP)) say(card, "Card_Infection", "_customBlock_CleanJustHealedStatus");
}

const velmora::ClassRecord& Self::record() {
    auto handle = [](ActorHandle Self::*member) {
        return std::pair{[member](Self& s) { return (s.*member).value(); },
                         [member](Self& s, const Value& v) { s.*member = ActorHandle::of(v); }};
    };
    auto temp = handle(&Self::_TempActor), next = handle(&Self::_NextRandomHeal), pill = handle(&Self::_Pill);
    auto arg = [](Args a) { return a.empty() ? Value() : a[0]; };
    auto none = [](void (Self::*f)()) {
        return [f](Self& s, Args) {
            (s.*f)();
            return Value();
        };
    };
    // Removes the first occurrence of the argument from a list.
    auto removeFirst = [arg](ListPtr Self::*member) {
        return [member, arg](Self& s, Args a) {
            ListPtr& list = s.*member;
            if (list) {
                auto it = std::find(list->begin(), list->end(), arg(a));
                if (it != list->end()) list->erase(it);
            }
            return Value();
        };
    };
    auto append = [arg](ListPtr Self::*member) {
        return [member, arg](Self& s, Args a) {
            if (!(s.*member)) s.*member = newList();
            (s.*member)->push_back(arg(a));
            return Value();
        };
    };
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("BoardInfection")
            .base(velmora::SceneScript::record())
            .field("_InfectionType", &Self::_InfectionType, "InfectionType")
            .field("_InfectedCards", &Self::_InfectedCards, "InfectedCards")
            .field("_VirusToBeKilled", &Self::_VirusToBeKilled, "VirusToBeKilled")
            .field("_NeighbourOfInfectedCard", &Self::_NeighbourOfInfectedCard, "NeighbourOfInfectedCard")
            .field("_TempCardsList", &Self::_TempCardsList, "TempCardsList")
            .field("_TempListIndex", &Self::_TempListIndex, "TempListIndex")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .field("_TempBool", &Self::_TempBool, "TempBool")
            .property("_TempActor", temp.first, temp.second, "TempActor")
            .field("_VirusKilledPreviousTurn", &Self::_VirusKilledPreviousTurn, "VirusKilledPreviousTurn")
            .property("_NextRandomHeal", next.first, next.second, "NextRandomHeal")
            .property("_Pill", pill.first, pill.second, "Pill")
            .field("_BonusButNoVirus", &Self::_BonusButNoVirus, "BonusButNoVirus")
            .field("_TovakiSequence", &Self::_TovakiSequence, "TovakiSequence")
            .field("_LaunchedTovaki", &Self::_LaunchedTovaki, "LaunchedTovaki")
            .field("_Syringe", &Self::_Syringe, "Syringe")
            .field("_TovakiNumber", &Self::_TovakiNumber, "TovakiNumber")
            .field("_NumberOfChainedSuccess", &Self::_NumberOfChainedSuccess, "NumberOfChainedSuccess")
            .rawMethod("_customBlock_PrepareInfection",
                       [arg](Self& s, Args a) {
                           s.prepareInfection(num(arg(a)));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_InfectRandomCardsAtStart",
                       [arg](Self& s, Args a) {
                           s.infectRandomCardsAtStart(num(arg(a)));
                           return Value();
                       }, 1)
            .rawMethod("_customEvent_Propagate", none(&Self::propagate))
            .rawMethod("_customBlock_FindNeighboursToInfectedCards", none(&Self::findNeighboursToInfectedCards))
            .rawMethod("_customBlock_InfectNeighbour", none(&Self::infectNeighbour))
            .rawMethod("_customBlock_InfectRandomCard", none(&Self::infectRandomCard))
            .rawMethod("_customBlock_InfectTwin", [](Self& s, Args) { return Value(s.infectTwin()); })
            .rawMethod("_customBlock_FindNextRandomHeal", none(&Self::findNextRandomHeal))
            .rawMethod("_customBlock_HealRandomCard", none(&Self::healRandomCard), 1)
            .rawMethod("_customBlock_ReleaseNextRandomHeal", none(&Self::releaseNextRandomHeal))
            .rawMethod("_customBlock_KillVirusInList", [](Self& s, Args) { return Value(s.killVirusInList()); })
            .rawMethod("_customBlock_SetVirusToResurect", none(&Self::setVirusToResurect))
            .rawMethod("_customBlock_HasVirusToResurect", [](Self& s, Args) { return Value(s._VirusKilledPreviousTurn); })
            .rawMethod("_customBlock_ResurectVirus", none(&Self::resurectVirus))
            .rawMethod("_customBlock_LastWinnablePairRemaining",
                       [](Self& s, Args) { return Value(s.lastWinnablePairRemaining()); })
            .rawMethod("_customBlock_CountInfectedCards",
                       [](Self& s, Args) { return Value(double(s._InfectedCards ? s._InfectedCards->size() : 0)); })
            .rawMethod("_customBlock_CountInfectedOrSickCards",
                       [](Self& s, Args) { return Value(s.countInfectedOrSickCards()); })
            .rawMethod("_customBlock_GetInfectionType", [](Self& s, Args) { return Value(s._InfectionType); })
            .rawMethod("_customBlock_AddInfectedCardToList", append(&Self::_InfectedCards), 1)
            .rawMethod("_customBlock_RemoveFromInfectedCardLlist", removeFirst(&Self::_InfectedCards), 1)
            .rawMethod("_customBlock_AddVirusToBeKilled", append(&Self::_VirusToBeKilled), 1)
            .rawMethod("_customBlock_CleanAllJustHealedStatus", none(&Self::cleanAllJustHealedStatus))
            .registerClass();
    return r;
}

}  // namespace game
