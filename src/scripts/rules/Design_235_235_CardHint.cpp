/*
 * Keeps one card's hint state and answers messages about it. record() ties message names to small
 * wrappers around the member functions and fields. A card that releases its hints sends
 * _customBlock_UnEmphasizeCard to the cards in _ListShown; each of them receives it through this
 * same table and ends in tilt(0).
 */
#include "scripts/rules/Design_235_235_CardHint.h"

#include "models/actor/Actor.h"
#include "scripts/rules/CardTools.h"
#include "utils/ClassInfo.h"

namespace game {

using velmora::Args;
using velmora::ClassInfo;
using Self = Design_235_235_CardHint;

void Self::init() {
    _SimilarShapeList = Value::list().asList();
    _OtherSickList = Value::list().asList();
    _ListShown = Value::list().asList();
}

// Matches exact numbers, so 0 or 4 falls through to the plain back. _customBlock_HasHint tests for
// > 0 instead: a 4 would count as a hint there and still show the plain back. Nothing here watches
// _HasHintType, so this has to be called again after it changes.
void Self::setVersoAnimation() {
    velmora::Actor* self = actorOf(actor);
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

void Self::releaseHints() {
    // Cleared before the list test, so the flag drops even when there is no list.
    _ShowingHint = false;
    if (!_ListShown) return;
    // Walks a copy, since the messages run other scripts that could change _ListShown during the
    // loop. The list itself keeps its entries.
    for (const Value& c : ValueList(*_ListShown)) say(c, "Card_Hint", "_customBlock_UnEmphasizeCard");
}

// The angle is an end position and not a step, so tilt(0) undoes 15 and -15 alike.
void Self::tilt(double degrees) {
    if (velmora::Actor* self = actorOf(actor)) self->spinTo(degrees, 0.2);
}

const velmora::ClassRecord& Self::record() {
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("Design_235_235_CardHint")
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
            .rawMethod("_customBlock_SetVersoAnimation",
                       [](Self& s, Args) {
                           s.setVersoAnimation();
                           return Value();
                       })
            .rawMethod("_customBlock_ShowingHint", [](Self& s, Args) { return Value(s._ShowingHint); })
            .rawMethod("_customBlock_ReleaseHints",
                       [](Self& s, Args) {
                           s.releaseHints();
                           return Value();
                       })
            .rawMethod("_customBlock_HasSickHintToShow", [](Self& s, Args) { return Value(s._HasSickToShow); })
            .rawMethod("_customBlock_HasHint", [](Self& s, Args) { return Value(s._HasHintType > 0); })
            .rawMethod("_customBlock_EmphasizeSameShape",
                       [](Self& s, Args) {
                           // The sign tells the two hints apart: 15 for the same shape, -15 for
                           // the same colour.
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
                       [](Self&, Args a) {
                           // The order of the tests matters: a[0] may be read only when an
                           // argument came, and its list may still be null. Other input is
                           // ignored. The cards come from the argument, so this card's own
                           // _ListShown and _ShowingHint stay as they are.
                           if (!a.empty() && a[0].isList() && a[0].asList())
                               for (const Value& c : ValueList(*a[0].asList()))
                                   say(c, "Card_Hint", "_customBlock_UnEmphasizeCard");
                           return Value();
                       }, 1)
            .registerClass();
    return r;
}

}  // namespace game
