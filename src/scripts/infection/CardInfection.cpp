#include "scripts/infection/CardInfection.h"

#include <cmath>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using Self = CardInfection;

namespace {
constexpr int VIRUS = 88;
}

bool Self::onBoard() const {
    return flag(say(actorOf(actor), "Card_TurnEffect", "_customBlock_IsOnBoard"));
}

void Self::findNeighbours() {
    _Neighbours = Value::list().asList();
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    // Only the width counts: on a grid whose pitch lies between the width and
    // √2 times it, the four orthogonal cards are neighbours, the diagonal ones not.
    const double reach = std::sqrt(2.0) * self->getWidth();
    for (Actor* other : liveActorsOfGroup(CARD_GROUP)) {
        if (other == self) continue;
        _Distance = std::hypot(other->getX() - self->getX(), other->getY() - self->getY());
        if (reach > _Distance) _Neighbours->push_back(Value::object(other));
    }
}

void Self::infectCard() {
    if (!isUninfected()) return;
    Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    const double x = std::round(self->getX()), y = std::round(self->getY());
    Actor* virus = velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(VIRUS), x, y,
                                                              layerNamed("bulle"));
    _Virus = ActorHandle(virus);
    if (virus)
        virus->moveBy((self->getWidth() - virus->getWidth()) / 2, (self->getHeight() - virus->getHeight()) / 2, 0,
                      velmora::Easing::linear);
    _Infected = true;
    const Value card = Value::object(self);
    game::sayToScene("Board_Infection", "_customBlock_AddInfectedCardToList", {card});
    twinSickStatus(true);
    game::sayToScene("Board_LevelManager", "_customBlock_CalculateInfectionRatio");
}

void Self::heal() {
    if (num(game::sayToScene("Board_Infection", "_customBlock_GetInfectionType")) == 3) {
        // Serious: the last infected card holds out until the last winnable pair.
        if (!(num(game::sayToScene("Board_Infection", "_customBlock_CountInfectedCards")) > 1) &&
            !flag(game::sayToScene("Board_Infection", "_customBlock_LastWinnablePairRemaining"))) {
            if (_Infected) say(_Virus, "Virus_Code", "_customBlock_ShakeVirus");
            return;
        }
    }
    if (_JustHealed && flag(say(_Virus, "Virus_Code", "_customBlock_GetSpecialDeath"))) {
        // Healed by the pill and reached by the pair in the same turn.
        say(_Virus, "Virus_Code", "_customBlock_SetDeathFromPairAndSpecial", {Value(true)});
        return;
    }
    if (!_Infected) return;
    _Infected = false;
    _JustHealed = true;
    Actor* self = liveActor(actorOf(actor));
    game::sayToScene("Board_Infection", "_customBlock_RemoveFromInfectedCardLlist", {self ? Value::object(self) : Value()});
    twinSickStatus(false);
    game::sayToScene("Board_Infection", "_customBlock_AddVirusToBeKilled", {_Virus.value()});
    game::sayToScene("Board_LevelManager", "_customBlock_CalculateInfectionRatio");
}

void Self::healSpecial() {
    heal();
    say(_Virus, "Virus_Code", "_customBlock_SetSpecialDeath", {Value(true)});
    game::sayToScene("Board_Infection", "_customBlock_ReleaseNextRandomHeal");
}

void Self::propagate() {
    if (!_Neighbours || _Neighbours->empty()) return;
    const Value other = (*_Neighbours)[std::size_t(velmora::Script::randomInt(0, int(_Neighbours->size()) - 1))];
    say(other, "Card_Infection", "_customBlock_InfectCard");
}

void Self::healNeighbours() {
    if (!_Neighbours) return;
    for (const Value& c : ValueList(*_Neighbours))
        if (flag(say(c, "Card_TurnEffect", "_customBlock_IsOnBoard"))) say(c, "Card_Infection", "_customBlock_Heal");
}

void Self::twinSickStatus(bool sick) {
    Value person = say(actorOf(actor), "Card_TurnEffect", "_customBlock_GetCharacter");
    Value twin = say(person, "Character_Code", "_customBlock_GetTwin");
    say(twin, "Character_Code", "_customBlock_SetSicknessStatus", {Value(sick)});
}

bool Self::hasInfectedNeighbour() const {
    if (!canBeInfected() || !_Neighbours) return false;
    for (const Value& c : ValueList(*_Neighbours))
        if (flag(say(c, "Card_Infection", "_customBlock_IsInfected"))) return true;
    return false;
}

Value Self::getSickTwin() {
    _TempActor = ActorHandle::of(say(actorOf(actor), "Card_TurnEffect", "_customBlock_GetTwin"));
    return flag(say(_TempActor, "Card_Infection", "_customBlock_IsSickButUninfected")) ? _TempActor.value() : Value();
}

const velmora::ClassRecord& Self::record() {
    auto answer = [](bool (Self::*q)() const) { return [q](Self& s, Args) { return Value((s.*q)()); }; };
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("CardInfection")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Neighbours", &Self::_Neighbours, "Neighbours")
            .field("_Distance", &Self::_Distance, "Distance")
            .property("_Virus", [](Self& s) { return s._Virus.value(); },
                      [](Self& s, const Value& v) { s._Virus = ActorHandle::of(v); }, "Virus")
            .field("_Infected", &Self::_Infected, "Infected")
            .field("_Sick", &Self::_Sick, "Sick")
            .field("_InfectedAtStart", &Self::_InfectedAtStart, "InfectedAtStart")
            .field("_CantBeInfectedFromStartAtRandom", &Self::_CantBeInfectedFromStartAtRandom, "CanBeInfectedAtRandom")
            .field("_JustHealed", &Self::_JustHealed, "JustHealed")
            .property("_TempActor", [](Self& s) { return s._TempActor.value(); },
                      [](Self& s, const Value& v) { s._TempActor = ActorHandle::of(v); }, "TempActor")
            .rawMethod("_customEvent_FindNeighbours",
                       [](Self& s, Args) {
                           s.findNeighbours();
                           return Value();
                       })
            .rawMethod("_customBlock_InfectCard",
                       [](Self& s, Args) {
                           s.infectCard();
                           return Value();
                       })
            .rawMethod("_customBlock_Heal",
                       [](Self& s, Args) {
                           s.heal();
                           return Value();
                       })
            .rawMethod("_customBlock_HealSpecial",
                       [](Self& s, Args) {
                           s.healSpecial();
                           return Value();
                       })
            .rawMethod("_customEvent_Propagate",
                       [](Self& s, Args) {
                           s.propagate();
                           return Value();
                       })
            .rawMethod("_customBlock_HealNeighbours",
                       [](Self& s, Args) {
                           s.healNeighbours();
                           return Value();
                       })
            .rawMethod("_customBlock_TwinSickStatus",
                       [](Self& s, Args a) {
                           s.twinSickStatus(!a.empty() && a[0].toBool());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_SetSickStatus",
                       [](Self& s, Args a) {
                           s._Sick = !a.empty() && a[0].toBool();
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_CleanJustHealedStatus",
                       [](Self& s, Args) {
                           s._JustHealed = false;
                           return Value();
                       })
            .rawMethod("_customBlock_IsUninfected", answer(&Self::isUninfected))
            .rawMethod("_customBlock_IsInfected", answer(&Self::isInfected))
            .rawMethod("_customBlock_IsHealthy", answer(&Self::isHealthy))
            .rawMethod("_customBlock_IsSick", [](Self& s, Args) { return Value(s._Sick); })
            .rawMethod("_customBlock_IsSickButUninfected", answer(&Self::isSickButUninfected))
            .rawMethod("_customBlock_IsCardInfectedAtStart", [](Self& s, Args) { return Value(s._InfectedAtStart); })
            .rawMethod("_customBlock_CanBeInfected", answer(&Self::canBeInfected))
            .rawMethod("_customBlock_CanBeInfectedAtRandom",
                       [](Self& s, Args) { return Value(s.canBeInfected() && s._CantBeInfectedFromStartAtRandom); })
            .rawMethod("_customBlock_HasInfectedNeighbour", answer(&Self::hasInfectedNeighbour))
            .rawMethod("_customBlock_GetSickTwin", [](Self& s, Args) { return s.getSickTwin(); })
            .registerClass();
    return r;
}

}  // namespace game
