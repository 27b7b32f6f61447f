/*
 * Holds the state of one person on a card and answers block messages about it. Two characters are
 * compared by message: a match block asks the other actor for its value, and that actor's own
 * script answers from its fields. Sickness travels outward from here, first to the animation and
 * then, through _AttachedCard, to the card's script. The card therefore has to be remembered
 * before the sickness is set if it is to hear of it.
 */
#include "scripts/characters/CardCharacter.h"

#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"

namespace game {

using velmora::Args;
using velmora::ClassInfo;
using Self = CardCharacter;

namespace {

// A missing argument reads as an empty Value instead of running past the end, so a block called
// with too few arguments still runs.
Value arg(Args args, std::size_t i) { return i < args.size() ? args[i] : Value(); }

// The other character's value of a number attribute (0 when it cannot answer).
double otherValue(const Value& character, const char* message) { return num(say(character, "Character_Code", message)); }

}  // namespace

void Self::setSicknessStatus(bool sick) {
    _sick = sick;
    // Without an actor only the animation is skipped; the flag is already stored and the card is
    // still told.
    if (auto* self = actorOf(actor)) self->setAnimation(sick ? "Sick" : "Normal");
    say(_AttachedCard, "Card_Infection", "_customBlock_SetSickStatus", {Value(sick)});
}

void Self::setSickHint(bool show) {
    // A healthy character ignores requests to show and to hide alike, so neither its animation nor
    // _ShowingQR changes.
    if (!_sick) return;
    _ShowingQR = show;
    // Hiding the hint goes back to "Sick", not "Normal": the hint ends while the sickness stays.
    if (auto* self = actorOf(actor)) self->setAnimation(show ? "SickHint" : "Sick");
}

const velmora::ClassRecord& Self::record() {
    // The two handles are bound as properties because scripts exchange them as Values, which must
    // be converted each way; the numbers and flags bind directly as fields.
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("CardCharacter")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_TwinCharacter", [](Self& s) { return s._TwinCharacter.value(); },
                      [](Self& s, const Value& v) { s._TwinCharacter = ActorHandle::of(v); }, "TwinCharacter")
            .property("_AttachedCard", [](Self& s) { return s._AttachedCard.value(); },
                      [](Self& s, const Value& v) { s._AttachedCard = ActorHandle::of(v); }, "AttachedCard")
            .field("_Shape", &Self::_Shape, "Shape")
            .field("_Color", &Self::_Color, "Color")
            .field("_sick", &Self::_sick, "sick")
            .field("_ShowingQR", &Self::_ShowingQR, "ShowingQR")
            .field("_mouvementIdle", &Self::_mouvementIdle, "mouvementIdle")
            .rawMethod("_customBlock_RememberTwinCharacter",
                       [](Self& s, Args a) {
                           // The link is one-way: the twin is not told of this character, so each
                           // side needs its own call.
                           s._TwinCharacter = ActorHandle::of(arg(a, 0));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_RememberCard",
                       [](Self& s, Args a) {
                           // Only stores the card. A sickness set before this call is not passed
                           // on to it afterwards.
                           s._AttachedCard = ActorHandle::of(arg(a, 0));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_GetTwin", [](Self& s, Args) { return s._TwinCharacter.value(); })
            .rawMethod("_customBlock_GetCard", [](Self& s, Args) { return s._AttachedCard.value(); })
            .rawMethod("_customBlock_GetShape", [](Self& s, Args) { return Value(s._Shape); })
            .rawMethod("_customBlock_GetColor", [](Self& s, Args) { return Value(s._Color); })
            .rawMethod("_customBlock_ShapeMatch",
                       [](Self& s, Args a) { return Value(s._Shape == otherValue(arg(a, 0), "_customBlock_GetShape")); }, 1)
            .rawMethod("_customBlock_ColorMatch",
                       [](Self& s, Args a) { return Value(s._Color == otherValue(arg(a, 0), "_customBlock_GetColor")); }, 1)
            .rawMethod("_customBlock_ShapeOrColorMatch",
                       [](Self& s, Args a) {
                           // Colour is asked first, and shape only when the colours differ. With
                           // colour 2 and shape 1 here, a character of colour 3 and shape 1 fails
                           // the first test and matches on the second.
                           return Value(s._Color == otherValue(arg(a, 0), "_customBlock_GetColor") ||
                                        s._Shape == otherValue(arg(a, 0), "_customBlock_GetShape"));
                       }, 1)
            .rawMethod("_customBlock_SetSicknessStatus",
                       [](Self& s, Args a) {
                           s.setSicknessStatus(arg(a, 0).toBool());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_SetSickHint",
                       [](Self& s, Args a) {
                           s.setSickHint(arg(a, 0).toBool());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_GetShowingSickQR", [](Self& s, Args) { return Value(s._ShowingQR); })
            .registerClass();
    return r;
}

}  // namespace game
