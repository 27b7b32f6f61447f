#include "scripts/cards/BoardCard.h"

#include <cmath>
#include <numbers>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "platform/Trace.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using velmora::ListenerList;
using velmora::Script;
using velmora::TimedTask;
using Self = BoardCard;

namespace {

constexpr int SPEECH_BUBBLE = 662;
// The selection checks a waiting bubble report this often (ms).
constexpr int REPORT_RETRY_MS = 10;

}  // namespace

Actor* Self::card() const { return liveActor(actorOf(actor)); }

void Self::init() {
    _BubbleCreated = false;
    bubbleOpen_ = false;
    _CharacType = Value();
    _HintCardsShape = Value::list().asList();
    _HintCardsColor = Value::list().asList();
    if (Actor* self = card()) {
        _Xinitial = self->getX();
        _Yinitial = self->getY();
    }
    // Release first: a press and a release in one step arm and then fire.
    addMouseOverActorListener(actor, [this](int state, ListenerList<int>&) { onRelease(state); });
    addMouseOverActorListener(actor, [this](int state, ListenerList<int>&) { onLeave(state); });
    addMouseOverActorListener(actor, [this](int state, ListenerList<int>&) { onPress(state); });
    addMousePressedListener([this](ListenerList<>&) { onScenePress(); });
    // A card on the board takes a press on it while no help or quote panel is
    // open; its bubble enlists as a page of its own (createBubble).
    PressArbiter::enlist(card(), [this] {
        return behaviorEnabled(*this) && _OnBoard && !gameFlag("HelpShown") ? PressArbiter::Role::CARD
                                                                             : PressArbiter::Role::NONE;
    });
    // A card's person turns with its card: after each step's tweens and timed
    // tasks it takes its place from the card, so it is drawn where the card
    // is drawn in that frame, whatever moved, grew or tilted the card (a
    // turn, a removal, a hint's tilt). The person has no moves of its own:
    // two tweens started together, one per actor, part as soon as one of
    // them starts from elsewhere or is cut short by the next turn.
    addWhenUpdatedListener(actor, [this](double, ListenerList<double>&) { placeCharacter(); });
}

void Self::toLayer(const std::string& name) {
    // The person goes with its card, just above it, and rests on the cards'
    // layer rather than on "text": a card drawn between them (one that turned
    // later, or a neighbour larger than its slot as it turns down or tilts)
    // would cover the face and not the person, which would then stand on
    // that other card. A turning card comes back to "TILES" still enlarged,
    // under every person resting on "text".
    moveToLayerNamed(card(), name);
    moveToLayerNamed(character(), name);
}

void Self::placeCharacter() {
    Actor* self = card();
    Actor* person = character();
    if (!self || !person) return;
    // The person's frame point (u, v) lies on the card's frame point
    // (u + dx, v + dy), (dx, dy) being the person's corner on the card:
    // centred across, bottom-aligned. Both turn and scale alike about their
    // own origins, so the person's origin is drawn where the card's
    // transform takes (dx, dy) - card origin + person origin.
    const double dx = (self->getWidth() - person->getWidth()) * 0.5 - self->currOrigin.x + person->currOrigin.x;
    const double dy = self->getHeight() - person->getHeight() - self->currOrigin.y + person->currOrigin.y;
    const double sx = self->realScaleX, sy = self->realScaleY;
    const double angle = self->getAngleInDegrees(), a = angle * std::numbers::pi / 180;
    const double x = self->realX + std::cos(a) * sx * dx - std::sin(a) * sy * dy;
    const double y = self->realY + std::sin(a) * sx * dx + std::cos(a) * sy * dy;
    if (person->realScaleX != sx || person->realScaleY != sy) person->growTo(sx, sy, 0);
    if (person->getAngleInDegrees() != angle) person->spinTo(angle, 0);
    if (person->realX != x || person->realY != y)
        person->setXY(person->getX(false) + x - person->realX, person->getY(false) + y - person->realY);
}

void Self::attachCharacter(const Value& value) {
    Actor* self = card();
    Actor* person = liveActor(value);
    if (!self) return;
    if (!person) {
        platform::trace("Card " + std::to_string(self->getID()) + " was dealt no character: it leaves the board");
        leaveBoard();
        return;
    }
    _CharacType = Value::object(person->getType());
    _CharacterActor = ActorHandle(person);
    say(person, "Character_Code", "_customBlock_RememberCard", {Value::object(self)});
    person->disableActorDrawing();
    // On its card at once, hidden, rather than moved by the card's corner
    // from where it was made and brought onto the card by the first turn's
    // rise: when a frame's steps start the turn's next move before that rise
    // has ended, such a person comes down beside its card, in view.
    placeCharacter();
    self->setAnimation("Verso");
    self->enableActorDrawing();
    _CardStatus = FACE_DOWN;
}

void Self::turnToRecto() {
    Actor* self = card();
    if (!self || _CardStatus != FACE_DOWN) return;
    sayToScene("Board_CardSelection", "_customBlock_AddOneCardShown");
    shoutToScene("_customEvent_SoundCardFlip");
    _CardStatus = TURNING;
    turningUp_ = true;
    toLayer("bulle");
    // The card's moves and grows are its person's too (placeCharacter).
    self->growTo(0, 1, 0.05);
    _Xinitial = self->getX();
    _Yinitial = self->getY();
    self->moveTo(self->getX(), self->getY() - 32, 0.05);
    Script::runLater(50, [this](TimedTask&) {
        Actor* self = card();
        Actor* person = character();
        if (!self) return;
        self->moveTo(_Xinitial, _Yinitial, 0.05);
        self->setAnimation("Recto");
        if (!_ShowingTheSick &&
            num(sayToScene("Board_CardSelection", "_customBlock_GetCardShownNumber")) == 1 &&
            flag(say(self, "Card_Hint", "_customBlock_HasSickHintToShow")))
            say(person, "Character_Code", "_customBlock_SetSickHint", {Value(true)});
        if (person) person->enableActorDrawing();
        self->growTo(1.5, 1.5, 0.1);
    }, card());
    Script::runLater(100, [this](TimedTask&) {
        if (Actor* self = card()) self->growTo(1, 1, 0.2);
    }, card());
    Script::runLater(300, [this](TimedTask&) { afterTurnUp(); }, card());
}

void Self::afterTurnUp() {
    turningUp_ = false;
    if (_CardStatus != TURNING) return;  // removed meanwhile
    _CardStatus = FACE_UP;
    toLayer("TILES");
    if (hideWhenUp_) {
        hideWhenUp_ = false;
        turnToVerso();
    }
}

void Self::turnToVerso() {
    Actor* self = card();
    if (!self || _CardStatus != FACE_UP) return;
    _CardStatus = TURNING;
    self->growTo(0, 1, 0.05);
    Script::runLater(50, [this](TimedTask&) {
        Actor* self = card();
        Actor* person = character();
        if (!self) return;
        // The hint behaviour picks the back's colour; a plain back stands until it does.
        self->setAnimation("Verso");
        say(self, "Card_Hint", "_customBlock_SetVersoAnimation");
        if (person) person->disableActorDrawing();
        if (flag(say(person, "Character_Code", "_customBlock_GetShowingSickQR")))
            say(person, "Character_Code", "_customBlock_SetSickHint", {Value(false)});
        toLayer("bulle");
        self->growTo(1.5, 1.5, 0.1);
    }, self);
    Script::runLater(100, [this](TimedTask&) {
        if (Actor* self = card()) self->growTo(1, 1, 0.2);
        toLayer("TILES");
    }, self);
    Script::runLater(300, [this](TimedTask&) {
        if (_CardStatus == TURNING) _CardStatus = FACE_DOWN;
    }, self);
}

void Self::hideCard() {
    // Once the memorisation hides the card, its own turn back must not fire
    // later, in play, on a card the player has turned up.
    cancelTask(turnBack_);
    turnBack_.reset();
    if (_CardStatus == TURNING) {
        // Still turning face up: down once it is up (a turn down needs nothing).
        if (turningUp_) hideWhenUp_ = true;
        return;
    }
    turnToVerso();
}

void Self::showCard(double seconds) {
    turnToRecto();
    if (seconds >= 0 && card()) {
        cancelTask(turnBack_);
        turnBack_ = Script::runLater(seconds * 1000, [this](TimedTask&) {
            turnBack_.reset();
            hideCard();
        }, card());
    }
}

void Self::showTheSick() {
    if (!flag(say(card(), "Card_Infection", "_customBlock_IsSickButUninfected"))) return;
    _ShowingTheSick = true;
    turnToRecto();
}

void Self::removeCard() {
    Actor* self = card();
    if (!self) return;
    _OnBoard = false;
    cancelTask(turnBack_);
    cancelTask(report_);
    self->growTo(0, 0, 0.3);
    say(self, "Card_Infection", "_customBlock_HealNeighbours");
    Script::runLater(300, [this](TimedTask&) {
        Actor* self = card();
        Actor* person = character();
        if (!self) return;
        self->disableActorDrawing();
        if (person) person->disableActorDrawing();
        sayToScene("Board_CardsPlacement", "_customBlock_StoreCharacter", {_CharacterActor.value(), Value::object(self)});
        _CharacterActor.reset();
        _CardStatus = REMOVED;
    }, self);
}

void Self::leaveBoard() {
    Actor* self = card();
    if (!self) return;
    _OnBoard = false;
    cancelTask(turnBack_);
    cancelTask(report_);
    self->disableActorDrawing();
    // The character is let go, not stored: the stocks hold twins index for
    // index, and this one's twin is not coming back.
    if (Actor* person = character()) person->disableActorDrawing();
    _CharacterActor.reset();
    _CharacType = Value();
    _CardStatus = REMOVED;
}

Value Self::getTwin() {
    Value twinCharacter = say(_CharacterActor, "Character_Code", "_customBlock_GetTwin");
    return say(twinCharacter, "Character_Code", "_customBlock_GetCard");
}

void Self::onPress(int state) {
    // Only a press that is the card's arms it: not the press that closes a
    // bubble ("Click to go on" over the card), nor the second press of a
    // double click that turned or closed something else.
    if (state == 3 && behaviorEnabled(*this) && PressArbiter::mine(card())) {
        _CardBeingPressed = true;
        press_ = PressArbiter::press();
    }
}

void Self::onLeave(int state) {
    if (state == -1 && behaviorEnabled(*this)) _CardBeingPressed = false;
}

bool Self::clickAccepted() {
    Actor* self = card();
    return _CardStatus == FACE_DOWN && flag(sayToScene("Board_CardSelection", "_customBlock_CheckCanPlay_Cards")) &&
           flag(sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) &&
           flag(sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager")) &&
           flag(say(self, "Card_Infection", "_customBlock_IsUninfected"));
}

void Self::onRelease(int state) {
    if (state != 5 || !behaviorEnabled(*this)) return;
    Actor* self = card();
    if (!self) return;
    // The release of the press that armed the card: a press lifted by a loss
    // of focus ends there, and a later press made elsewhere turns nothing.
    if (_CardBeingPressed && press_ == PressArbiter::press() && !flag(say(self, "Card_Hint", "_customBlock_ShowingHint"))) {
        if (clickAccepted()) {
            // A turned card's presses of the double-click time after it act on
            // nothing else (another card excepted: quick play loses nothing).
            PressArbiter::acted();
            shoutToScene("_customEvent_SoundClick");
            turnToRecto();
            if (flag(sayToScene("Board_CardSelection", "_customBlock_CheckBubble", {Value::object(self)})))
                createBubble();
            else
                sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value::object(self)});
        } else {
            // One click, one refusal's sign; a press of it made once the
            // card may turn turns it.
            if (PressArbiter::refused()) {
                shoutToScene("_customEvent_SoundClickFalse");
                Script::startShakingScreen(0.005, 0.1);
            }
        }
    }
    _CardBeingPressed = false;
    say(self, "Card_Hint", "_customBlock_ReleaseHints");
}

void Self::createBubble() {
    Actor* self = card();
    if (!self) return;
    Script::runLater(50, [this](TimedTask&) {
        const SpeechBubblePlacement::Place place = bubblePlace();
        bubbleOpen_ = true;
        Actor* bubble = Script::createRecycledActorOnLayer(actorTypeValue(SPEECH_BUBBLE), place.x, place.y,
                                                           layerNamed("tovaki"));
        if (bubble) {
            // The pictures beside the card are wider: the corner is set again
            // once the picture is chosen.
            bubble->setAnimation(place.animation);
            bubble->setXY(place.x, place.y);
        }
        _CardBubble = ActorHandle(bubble);
        // The bubble takes a press on it from the moment it shows, and every
        // press once it waits for the click; the press that closes it acts
        // on nothing under it. Before then a press on another card is that
        // card's (the board refuses it while the bubble's turn waits).
        PressArbiter::enlist(bubble, [this] {
            if (!behaviorEnabled(*this) || !bubbleOpen_) return PressArbiter::Role::NONE;
            return _BubbleCreated ? PressArbiter::Role::PAGE : PressArbiter::Role::CONTROL;
        });
        std::string words = velmora::ValueConvert<std::string>::from(
            sayToScene("Board_CardSelection", "_customBlock_GetBubbleText"));
        say(_CardBubble, "Character_Bulle", "_customBlock_SetText", {Value(words)});
        Script::runLater(500, [this](TimedTask&) {
            if (!bubbleOpen_) return;  // closed already
            _BubbleCreated = true;
            say(_CardBubble, "Character_Bulle", "_customBlock_WaitForClick");
        }, card());
    }, self);
}

SpeechBubblePlacement::Place Self::bubblePlace() {
    Actor* self = card();
    const double w = self ? self->getWidth() : 0, h = self ? self->getHeight() : 0;
    const SpeechBubblePlacement::Box at{_Xinitial, _Yinitial, _Xinitial + w, _Yinitial + h};
    // The other cards still on the board; the one the player turned first
    // in this turn is kept clear before the others.
    std::vector<SpeechBubblePlacement::Card> others;
    for (Actor* c : liveActorsOfGroup(CARD_GROUP)) {
        if (c == self || !flag(say(c, "Card_TurnEffect", "_customBlock_IsOnBoard"))) continue;
        const bool faceUp = num(game::getValue(c, "Card_TurnEffect", "_CardStatus")) == FACE_UP;
        others.push_back({{c->getX(), c->getY(), c->getX() + c->getWidth(), c->getY() + c->getHeight()}, faceUp ? 3 : 1});
    }
    return SpeechBubblePlacement::place(at, others, SpeechBubblePlacement::roomOnBoard());
}

void Self::onScenePress() {
    if (!behaviorEnabled(*this) || !bubbleOpen_) return;
    // The press closes the bubble and does nothing else (one press, one
    // action): the cards and buttons under it leave it alone. A bubble with
    // no actor (none could be made) closes on the next press.
    Actor* bubble = _CardBubble.get();
    if (bubble && !PressArbiter::mine(bubble)) return;
    PressArbiter::acted();
    say(_CardBubble, "Character_Bulle", "_customBlock_KillSelf");
    bubbleOpen_ = false;
    _BubbleCreated = false;
    // Other cards may turn again: this card's turn is reported now, or as
    // soon as the board has resolved the turn in progress.
    sayToScene("Board_CardSelection", "_customBlock_BubbleClosed", {Value::object(card())});
    reportTurn();
}

void Self::reportTurn() {
    Actor* self = card();
    if (!self || !_OnBoard) return;
    auto report = [this]() {
        sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value::object(card())});
    };
    // While the board resolves another turn it would drop the report and the
    // card would stay face up for good: the report waits for the board instead.
    if (flag(sayToScene("Board_CardSelection", "_customBlock_CheckCanPlay_Cards"))) {
        report();
        return;
    }
    cancelTask(report_);
    report_ = Script::runPeriodically(REPORT_RETRY_MS, [this, report](TimedTask& task) {
        if (!_OnBoard) {
            task.done = true;
            return;
        }
        if (!flag(sayToScene("Board_CardSelection", "_customBlock_CheckCanPlay_Cards"))) return;
        task.done = true;
        report();
    }, self);
}

const velmora::ClassRecord& Self::record() {
    auto handle = [](ActorHandle Self::*member) {
        return std::pair{[member](Self& s) { return (s.*member).value(); },
                         [member](Self& s, const Value& v) { s.*member = ActorHandle::of(v); }};
    };
    auto character = handle(&Self::_CharacterActor);
    auto bubble = handle(&Self::_CardBubble);
    auto none = [](auto f) {
        return [f](Self& s, Args) {
            f(s);
            return Value();
        };
    };
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("BoardCard")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_CharacType", &Self::_CharacType, "CharacType")
            .field("_CardStatus", &Self::_CardStatus, "CardStatus")
            .property("_CharacterActor", character.first, character.second, "CharacterActor")
            .field("_Xinitial", &Self::_Xinitial, "Xinitial")
            .field("_Yinitial", &Self::_Yinitial, "Yinitial")
            .field("_OnBoard", &Self::_OnBoard, "OnBoard")
            .field("_CardBeingPressed", &Self::_CardBeingPressed, "CardBeingPressed")
            .field("_BubbleCreated", &Self::_BubbleCreated, "BubbleCreated")
            .property("_CardBubble", bubble.first, bubble.second, "CardBubble")
            .field("_ShowingTheSick", &Self::_ShowingTheSick, "ShowingTheSick")
            .field("_HintCardsShape", &Self::_HintCardsShape, "HintCardsShape")
            .field("_HintCardsColor", &Self::_HintCardsColor, "HintCardsColor")
            .field("_tempActor", &Self::_tempActor, "tempActor")
            .field("_MouvementIdle", &Self::_MouvementIdle, "MouvementIdle")
            .rawMethod("_customBlock_AttachCharacter",
                       [](Self& s, Args a) {
                           s.attachCharacter(a.empty() ? Value() : a[0]);
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_GetCharacter", [](Self& s, Args) { return s._CharacterActor.value(); })
            .rawMethod("_customBlock_GetCharacterType", [](Self& s, Args) { return s._CharacType; })
            .rawMethod("_customBlock_GetTwin", [](Self& s, Args) { return s.getTwin(); })
            .rawMethod("_customBlock_IsOnBoard", [](Self& s, Args) { return Value(s._OnBoard); })
            .rawMethod("_customBlock_IsCardTurned",
                       [](Self& s, Args) { return Value(s._CardStatus == FACE_UP && s._OnBoard); })
            .rawMethod("_customBlock_TurnToRecto", none([](Self& s) { s.turnToRecto(); }))
            .rawMethod("_customBlock_TurnToVerso", none([](Self& s) { s.turnToVerso(); }))
            .rawMethod("_customEvent_TurnToVerso", none([](Self& s) { s.turnToVerso(); }))
            .rawMethod("_customBlock_HideCard", none([](Self& s) { s.hideCard(); }))
            .rawMethod("_customBlock_ShowCard",
                       [](Self& s, Args a) {
                           s.showCard(a.empty() ? 0.0 : a[0].toFloat());
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_ShowTheSick", none([](Self& s) { s.showTheSick(); }))
            .rawMethod("_customBlock_RemoveCard", none([](Self& s) { s.removeCard(); }))
            .rawMethod("_customBlock_LeaveBoard", none([](Self& s) { s.leaveBoard(); }))
            .rawMethod("_customBlock_CreateBubble", none([](Self& s) { s.createBubble(); }))
            .registerClass();
    return r;
}

}  // namespace game
