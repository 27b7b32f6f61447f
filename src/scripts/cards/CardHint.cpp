#include "scripts/cards/CardHint.h"

#include <algorithm>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using velmora::ListenerList;
using velmora::Script;
using velmora::TimedTask;
using Self = CardHint;

namespace {

void tellAll(const velmora::ListPtr& cards, const char* message) {
    if (!cards) return;
    for (const Value& c : ValueList(*cards)) say(c, "Card_Hint", message);
}

}  // namespace

void Self::init() {
    _SimilarShapeList = Value::list().asList();
    _OtherSickList = Value::list().asList();
    _ListShown = Value::list().asList();
    addMouseOverActorListener(actor, [this](int state, ListenerList<int>&) { onLeave(state); });
    addMouseOverActorListener(actor, [this](int state, ListenerList<int>&) { onPress(state); });
    // What a press started ends with it: the window may lose the focus while
    // the press is held, and no release nor leave then comes.
    addWhenUpdatedListener(actor, [this](double, ListenerList<double>&) {
        if (press_ != 0 && !PressArbiter::held(press_)) {
            press_ = 0;
            if (behaviorEnabled(*this)) releaseHints();
        }
    });
}

void Self::onPress(int state) {
    // Only the card's own press starts a hint: not the press that closed a
    // bubble, nor one of a double click (one press, one action).
    if (state != 3 || !behaviorEnabled(*this)) return;
    Actor* self = actorOf(actor);
    if (!self || !PressArbiter::mine(self)) return;
    _CardBeingPressed = true;
    press_ = PressArbiter::press();
    cancelTask(hold_);
    hold_ = Script::runLater(HOLD_MS, [this](TimedTask&) {
        if (_CardBeingPressed) showHint();
    }, self);
}

void Self::onLeave(int state) {
    if (state == -1 && behaviorEnabled(*this)) releaseHints();
}

void Self::showHint() {
    Actor* self = actorOf(actor);
    // A held press counts as showing a hint only when a hint shows: a press
    // held on a card with nothing to tilt would otherwise swallow the click
    // (the card's release drops the click of a press that showed a hint)
    // without any sign, and a slow clicker's card would never turn.
    if (flag(say(self, "Card_TurnEffect", "_customBlock_IsCardTurned")) &&
        flag(say(self, "Card_Infection", "_customBlock_IsSickButUninfected"))) {
        if (_HasSickToShow) {
            _ShowingHint = true;
            tellAll(_OtherSickList, "_customBlock_EmphasizeSameColor");
            _ListShown = _OtherSickList;
        }
    } else if (_HasHintType > 0) {
        _ShowingHint = true;
        tellAll(_SimilarShapeList, "_customBlock_EmphasizeSameShape");
        _ListShown = _SimilarShapeList;
    }
    // The hint is the held press's answer (its release turns nothing).
    if (_ShowingHint && press_ == PressArbiter::press()) PressArbiter::showedWhileHeld();
}

void Self::releaseHints() {
    _ShowingHint = false;
    // The hold ends with the press: a quick click must not show the hint
    // later and swallow the card's next click.
    _CardBeingPressed = false;
    cancelTask(hold_);
    tellAll(_ListShown, "_customBlock_UnEmphasizeCard");
}

void Self::updateHints() {
    Actor* self = actorOf(actor);
    if (flag(game::sayToScene("Board_CardsPlacement", "_customBlock_SetHasSimilaritiesHint"))) {
        addToSimilarShapeList();
        // Only a back that shows takes the new colour: a card face up (or
        // turning up) would show its back with the person drawn on it until
        // it turned down. A card turning down takes the colour as its back
        // comes round.
        if (self && self->getAnimation().rfind("Verso", 0) == 0) setVersoAnimation();
    }
    if (flag(say(self, "Card_Infection", "_customBlock_IsSickButUninfected"))) {
        addToOtherSickList();
        _HasSickToShow = !_OtherSickList->empty();
    } else {
        _HasSickToShow = false;
    }
}

void Self::addToSimilarShapeList() {
    _SimilarShapeList = Value::list().asList();
    _HasHintType = 0;
    for (Actor* c : liveActorsOfGroup(CARD_GROUP)) {
        Value card = Value::object(c);
        if (cardShareShape(card)) _SimilarShapeList->push_back(card);
    }
}

bool Self::cardShareShape(const Value& card) {
    Actor* self = actorOf(actor);
    Actor* other = liveActor(card);
    if (!self || !other || other == self) return false;
    if (!flag(say(other, "Card_TurnEffect", "_customBlock_IsOnBoard"))) return false;
    if (!cardOppositeTypeAndGroup(card)) return false;
    Value mine = say(self, "Card_TurnEffect", "_customBlock_GetCharacter");
    Value theirs = say(other, "Card_TurnEffect", "_customBlock_GetCharacter");
    if (!flag(say(theirs, "Character_Code", "_customBlock_ShapeMatch", {mine}))) return false;
    if (flag(say(other, "Card_Infection", "_customBlock_IsInfected")))
        _HasHintType = 3;
    else if (flag(say(other, "Card_Infection", "_customBlock_IsSick")))
        _HasHintType = std::max(_HasHintType, 2.0);
    else
        _HasHintType = std::max(_HasHintType, 1.0);
    return true;
}

bool Self::cardOppositeTypeAndGroup(const Value& card) const {
    const int mine = typeIdOf(actorOf(actor)), theirs = typeIdOf(liveActor(card));
    return (mine == HOME_CARD && theirs == WORK_CARD) || (mine == WORK_CARD && theirs == HOME_CARD) ||
           (mine == BLUE_HOME_CARD && theirs == BLUE_WORK_CARD) || (mine == BLUE_WORK_CARD && theirs == BLUE_HOME_CARD);
}

void Self::addToOtherSickList() {
    _OtherSickList = Value::list().asList();
    Actor* self = actorOf(actor);
    for (Actor* c : liveActorsOfGroup(CARD_GROUP))
        if (c != self && flag(say(c, "Card_Infection", "_customBlock_IsSick"))) _OtherSickList->push_back(Value::object(c));
}

void Self::setVersoAnimation() {
    Actor* self = actorOf(actor);
    if (!self) return;
    if (_HasHintType == 1)
        self->setAnimation("Verso Vert");
    else if (_HasHintType == 2)
        self->setAnimation("Verso Jaune");
    else if (_HasHintType == 3)
        self->setAnimation("Verso Rouge");
    else
        self->setAnimation("Verso");
}

void Self::tilt(double degrees) {
    if (Actor* self = actorOf(actor)) self->spinTo(degrees, 0.2, velmora::Easing::linear);
}

const velmora::ClassRecord& Self::record() {
    auto none = [](void (Self::*f)()) {
        return [f](Self& s, Args) {
            (s.*f)();
            return Value();
        };
    };
    auto arg = [](Args a) { return a.empty() ? Value() : a[0]; };
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("CardHint")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_SimilarShapeList", &Self::_SimilarShapeList, "SimilarShapeList")
            .field("_ShowingHint", &Self::_ShowingHint, "ShowingHint")
            .field("_CardBeingPressed", &Self::_CardBeingPressed, "CardBeingPressed")
            .field("_HasHintType", &Self::_HasHintType, "HasHintType")
            .field("_OtherSickList", &Self::_OtherSickList, "OtherSickList")
            .field("_HasSickToShow", &Self::_HasSickToShow, "HasSickToShow")
            .field("_ListShown", &Self::_ListShown, "ListShown")
            .field("_CardStatus", &Self::_CardStatus, "CardStatus")
            .rawMethod("_customBlock_UpdateHints", none(&Self::updateHints))
            .rawMethod("_customBlock_SetVersoAnimation", none(&Self::setVersoAnimation))
            .rawMethod("_customBlock_ShowingHint", [](Self& s, Args) { return Value(s._ShowingHint); })
            .rawMethod("_customBlock_ReleaseHints", none(&Self::releaseHints))
            .rawMethod("_customBlock_HasSickHintToShow", [](Self& s, Args) { return Value(s._HasSickToShow); })
            .rawMethod("_customBlock_HasHint", [](Self& s, Args) { return Value(s._HasHintType > 0); })
            .rawMethod("_customBlock_EmphasizeSameShape",
                       [](Self& s, Args) {
                           s.tilt(15);
                           return Value();
                       })
            .rawMethod("_customBlock_EmphasizeSameColor",
                       [](Self& s, Args) {
                           s.tilt(-15);
                           return Value();
                       })
            .rawMethod("_customBlock_UnEmphasizeCard",
                       [](Self& s, Args) {
                           s.tilt(0);
                           return Value();
                       })
            .rawMethod("_customBlock_UnEmphasizeList",
                       [arg](Self&, Args a) {
                           Value list = arg(a);
                           if (list.isList()) tellAll(list.asList(), "_customBlock_UnEmphasizeCard");
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_AddToSimilarShapeList", none(&Self::addToSimilarShapeList))
            .rawMethod("_customBlock_AddToOtherSickList", none(&Self::addToOtherSickList))
            .rawMethod("_customBlock_CardShareShape", [arg](Self& s, Args a) { return Value(s.cardShareShape(arg(a))); }, 1)
            .rawMethod("_customBlock_CardOppositeTypeAndGroup",
                       [arg](Self& s, Args a) { return Value(s.cardOppositeTypeAndGroup(arg(a))); }, 1)
            .registerClass();
    return r;
}

}  // namespace game
