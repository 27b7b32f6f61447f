#include "scripts/cards/BoardCard.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "platform/Trace.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/GameTools.h"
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

void growBoth(Actor* a, Actor* b, double sx, double sy, double seconds) {
    if (a) a->growTo(sx, sy, seconds);
    if (b) b->growTo(sx, sy, seconds);
}

void moveBoth(Actor* a, Actor* b, double x, double y, double seconds) {
    if (a) a->moveTo(x, y, seconds);
    if (b) b->moveTo(x, y, seconds);
}

}  // namespace

Actor* Self::card() const { return liveActor(actorOf(actor)); }

void Self::init() {
    _BubbleCreated = false;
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
    person->moveBy(self->getX() + self->getWidth() * 0.5 - person->getWidth() * 0.5,
                   self->getY() + self->getHeight() - person->getHeight(), 0);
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
    moveToLayerNamed(self, "bulle");
    growBoth(self, character(), 0, 1, 0.05);
    _Xinitial = self->getX();
    _Yinitial = self->getY();
    moveBoth(self, character(), self->getX(), self->getY() - 32, 0.05);
    Script::runLater(50, [this](TimedTask&) {
        Actor* self = card();
        Actor* person = character();
        if (!self) return;
        moveBoth(self, person, _Xinitial, _Yinitial, 0.05);
        self->setAnimation("Recto");
        if (!_ShowingTheSick &&
            num(sayToScene("Board_CardSelection", "_customBlock_GetCardShownNumber")) == 1 &&
            flag(say(self, "Card_Hint", "_customBlock_HasSickHintToShow")))
            say(person, "Character_Code", "_customBlock_SetSickHint", {Value(true)});
        if (person) {
            person->enableActorDrawing();
            // The person turns with its card, on the card: on "text", behind
            // the turning card's layer, the face would show without its
            // person until the card lies down. Both take their resting
            // layers once the card is up.
            moveToLayerNamed(person, "bulle");
        }
        growBoth(self, person, 1.5, 1.5, 0.1);
    }, card());
    Script::runLater(100, [this](TimedTask&) { growBoth(card(), character(), 1, 1, 0.2); }, card());
    Script::runLater(300, [this](TimedTask&) { afterTurnUp(); }, card());
}

void Self::afterTurnUp() {
    turningUp_ = false;
    if (_CardStatus != TURNING) return;  // removed meanwhile
    _CardStatus = FACE_UP;
    moveToLayerNamed(card(), "TILES");
    moveToLayerNamed(character(), "text");
    if (hideWhenUp_) {
        hideWhenUp_ = false;
        turnToVerso();
    }
}

void Self::turnToVerso() {
    Actor* self = card();
    if (!self || _CardStatus != FACE_UP) return;
    _CardStatus = TURNING;
    growBoth(self, character(), 0, 1, 0.05);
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
        moveToLayerNamed(self, "bulle");
        self->growTo(1.5, 1.5, 0.1);
    }, self);
    Script::runLater(100, [this](TimedTask&) {
        growBoth(card(), character(), 1, 1, 0.2);
        moveToLayerNamed(card(), "TILES");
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
    growBoth(self, character(), 0, 0, 0.3);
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
    if (state == 3 && behaviorEnabled(*this) && !gameFlag("HelpShown")) _CardBeingPressed = true;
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
    if (_CardBeingPressed && !flag(say(self, "Card_Hint", "_customBlock_ShowingHint"))) {
        if (clickAccepted()) {
            shoutToScene("_customEvent_SoundClick");
            turnToRecto();
            if (flag(sayToScene("Board_CardSelection", "_customBlock_CheckBubble", {Value::object(self)})))
                createBubble();
            else
                sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value::object(self)});
        } else {
            shoutToScene("_customEvent_SoundClickFalse");
            Script::startShakingScreen(0.005, 0.1);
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
        Actor* bubble = Script::createRecycledActorOnLayer(actorTypeValue(SPEECH_BUBBLE), place.x, place.y,
                                                           layerNamed("tovaki"));
        if (bubble) {
            // The pictures beside the card are wider: the corner is set again
            // once the picture is chosen.
            bubble->setAnimation(place.animation);
            bubble->setXY(place.x, place.y);
        }
        _CardBubble = ActorHandle(bubble);
        std::string words = velmora::ValueConvert<std::string>::from(
            sayToScene("Board_CardSelection", "_customBlock_GetBubbleText"));
        say(_CardBubble, "Character_Bulle", "_customBlock_SetText", {Value(words)});
        Script::runLater(500, [this](TimedTask&) {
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
    if (!behaviorEnabled(*this) || !_BubbleCreated) return;
    say(_CardBubble, "Character_Bulle", "_customBlock_KillSelf");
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
