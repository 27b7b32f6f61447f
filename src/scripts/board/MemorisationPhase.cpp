#include "scripts/board/MemorisationPhase.h"

#include <algorithm>
#include <cmath>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;
using velmora::Script;
using velmora::TimedTask;

namespace {

int typeID(const Value& type) {
    if (auto* t = type.objectAs<velmora::ActorType>()) return t->ID;
    return type.isNumber() ? type.toInt() : -1;
}

// Milliseconds for a timed task, which takes a double and bounds it itself:
// no conversion here can overflow, whatever the level's times are.
double ms(double seconds) { return std::round(seconds * 1000); }

// How long a card takes to turn face up.
constexpr double CARD_TURN_SECONDS = 0.3;

}  // namespace

std::vector<int> MemorisationPhase::shownCardTypes(double style) {
    if (style == 1) return {2, 214};
    if (style == 2) return {2, 6, 214, 216};
    return {};
}

bool MemorisationPhase::enabled() const { return behaviorEnabled(*this); }

void MemorisationPhase::init() {
    // A click can only end what the player has seen: the early hide counts a
    // press made once every card of the show is face up. A double click on
    // the intro's OK starts the show with its first click; its second one
    // would otherwise hide the cards before any was ever up.
    PressArbiter::enlistScene(*this, [this] {
        return enabled() && gameFlag("GamePlay") && _InAnimation && cardsUp_ && !_HidingEarlier
                   ? PressArbiter::Role::SHOW
                   : PressArbiter::Role::NONE;
    });
    addMousePressedListener([this](velmora::ListenerList<>&) { pressCounts_ = PressArbiter::mineScene(*this); });
    addMouseReleasedListener([this](velmora::ListenerList<>&) {
        const bool counts = pressCounts_;
        pressCounts_ = false;
        if (!counts || !enabled() || !gameFlag("GamePlay") || !_InAnimation || _HidingEarlier) return;
        // The press was the show's (not a button's, nor one of a double click).
        PressArbiter::acted();
        game::shoutToScene("_customEvent_SoundClick");
        _customBlock_HideCards(_TempSuccession, _TempStyle);
    });
}

void MemorisationPhase::_customBlock_ShowCards(double succession, double duration, double style) {
    // A succession that is not a time a task can wait for shows every card at once.
    if (!isWaitableSeconds(succession)) succession = 0;
    // A duration no timer can wait for (not a number, infinite, or longer than
    // a task's longest delay) is a show that waits for the click, as a
    // negative one is: counted as a time it would end the phase at once, or
    // never turn the cards back, and the board could not be won.
    if (!isWaitableSeconds(duration)) duration = -1;
    _IterationNumber = 0;
    _TempSuccession = succession;
    _TempStyle = style;
    _InAnimation = true;
    cardsUp_ = false;
    pressCounts_ = false;
    pending_.clear();
    for (int type : shownCardTypes(style))
        _IterationNumber = _customBlock_ShowCardTypes(Script::getActorType(type), succession, duration, _IterationNumber);
    if (style == 0) {
        _InAnimation = false;
        game::sayToScene("Board_LevelManager", "_customEvent_BoardPlacementDone");
        return;
    }
    // The last card shown is up once its turn has ended: from then on a click
    // hides the cards early, in every mode of the show. With a negative
    // duration the cards stay up until that click, which is the only end.
    const double lastUp = std::max(0.0, _IterationNumber - 1) * succession + CARD_TURN_SECONDS;
    pending_.push_back(Script::runLater(ms(lastUp), [this](TimedTask&) { cardsUp_ = true; }));
    if (duration < 0) return;
    const double phase = _IterationNumber * succession + (duration + 0.3);
    game::sayToScene("Board_LevelManager", "_customBlock_StartTimeBar", {Value(duration)});
    pending_.push_back(Script::runLater(ms(phase), [this](TimedTask&) { endPhase(); }));
}

double MemorisationPhase::_customBlock_ShowCardTypes(const Value& type, double succession, double duration,
                                                                 double start) {
    double k = start;
    for (Actor* card : liveActorsOfType(typeID(type))) {
        ActorHandle handle(card);
        pending_.push_back(Script::runLater(ms(succession * k), [handle, duration](TimedTask&) {
            say(handle, "Card_TurnEffect", "_customBlock_ShowCard", {Value(duration)});
        }));
        k += 1;
    }
    return k;
}

void MemorisationPhase::_customBlock_HideCards(double succession, double style) {
    if (!_InAnimation || _HidingEarlier) return;
    _HidingEarlier = true;
    // Cards not shown yet stay down, and the show's own end gives way to the hide's.
    for (auto& task : pending_)
        if (auto t = task.lock()) t->done = true;
    pending_.clear();
    _IterationNumber2 = 0;
    for (int type : shownCardTypes(style))
        _IterationNumber2 = _customBlock_HideCardTypes(Script::getActorType(type), succession, _IterationNumber2);
    Script::runLater(ms(_IterationNumber2 * succession), [this](TimedTask&) {
        _HidingEarlier = false;
        endPhase();
    });
}

double MemorisationPhase::_customBlock_HideCardTypes(const Value& type, double succession, double start) {
    double k = start;
    for (Actor* card : liveActorsOfType(typeID(type))) {
        ActorHandle handle(card);
        Script::runLater(ms(succession * k), [handle](TimedTask&) { say(handle, "Card_TurnEffect", "_customBlock_HideCard"); });
        k += 1;
    }
    return k;
}

void MemorisationPhase::endPhase() {
    _InAnimation = false;
    cardsUp_ = false;
    game::sayToScene("Board_LevelManager", "_customEvent_BoardPlacementDone");
}

const velmora::ClassRecord& MemorisationPhase::record() {
    using T = MemorisationPhase;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("MemorisationPhase")
                                               .base(velmora::SceneScript::record())
                                               .field("_InAnimation", &T::_InAnimation)
                                               .field("_HidingEarlier", &T::_HidingEarlier)
                                               .field("_IterationNumber", &T::_IterationNumber)
                                               .field("_IterationNumber2", &T::_IterationNumber2)
                                               .field("_TempSuccession", &T::_TempSuccession)
                                               .field("_TempStyle", &T::_TempStyle)
                                               .field("_TempNumber", &T::_TempNumber)
                                               .field("_TempNumber2", &T::_TempNumber2)
                                               .method("_customBlock_ShowCards", &T::_customBlock_ShowCards)
                                               .method("_customBlock_CanPlay_Show", &T::_customBlock_CanPlay_Show)
                                               .method("_customBlock_ShowCardTypes", &T::_customBlock_ShowCardTypes)
                                               .method("_customBlock_HideCards", &T::_customBlock_HideCards)
                                               .method("_customBlock_HideCardTypes", &T::_customBlock_HideCardTypes)
                                               .registerClass();
    return r;
}

}  // namespace game
