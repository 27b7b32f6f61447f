/*
 * Moves and restyles one star in answer to messages. The star starts at zero size; create or
 * turnTo brings it up in two growth steps, the second one run by a 200 ms timer. A new height
 * target gives it an upward speed, and the update listener stops it on arrival. Two flags stay set
 * once they are set: _IsVirus blocks later medal changes, and _StopClimbig ends the climb.
 */
#include "scripts/gauge/MedalStar.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

namespace {

velmora::Actor* self(const velmora::ActorScript& s) { return liveActor(dynamic_cast<velmora::Actor*>(s.actor)); }
bool enabled(const velmora::Script& s) { return s.wrapper && s.wrapper->enabled; }
void grow(velmora::Actor& a, double scale, double seconds) { a.growTo(scale, scale, seconds, velmora::Easing::linear); }

}  // namespace

// The value is cut to a whole number first, so 2.7 gives "Widespread"; 0 falls to the default.
const char* MedalStar::virusLook(double infectionType) {
    switch (int(infectionType)) {
        case 1: return "Resistant";
        case 2: return "Widespread";
        case 3: return "Serious";
        case 4: return "Insidious";
        default: return "Worrying";
    }
}

void MedalStar::init() {
    velmora::Actor* a = self(*this);
    if (!a) return;
    grow(*a, 0, 0);
    a->setAngularVelocity(TURN);
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) { update(); });
}

// Y grows downwards, so the star has arrived when its centre is at or above the target: with a
// target of 100 and a centre of 99.8 it is set back to 100. After a stop request the speed is
// cleared without that correction, so the star stays where it is.
void MedalStar::update() {
    velmora::Actor* a = self(*this);
    if (!a || !enabled(*this) || !_YChanged) return;
    if (_YTarget >= a->getYCenter() || _StopClimbig) {
        a->setYVelocity(0);
        if (!_StopClimbig) a->setYCenter(_YTarget);
        _YChanged = false;
    }
}

// Accepts a level above the centre and ignores the rest: with the centre at 150, 140 starts a
// climb and 160 does nothing. A higher level that comes during a climb simply replaces the target.
void MedalStar::_customBlock_SetNewYTarget(double y) {
    velmora::Actor* a = self(*this);
    if (!a || _StopClimbig || y >= a->getYCenter()) return;
    _YTarget = y;
    _YChanged = true;
    a->setYVelocity(CLIMB);
}

// Grows to the first size in 0.2 s, then goes to the second in 0.1 s; gold overshoots to 1.5 and
// rests at 1.0. A null look keeps the current animation. The call is ignored after turnTo has set
// _created.
void MedalStar::create(const char* look, double first, double second) {
    velmora::Actor* a = self(*this);
    if (!a || _created) return;
    if (look) a->setAnimation(look);
    grow(*a, first, 0.2);
    velmora::Script::runLater(
        200,
        [this, second](velmora::TimedTask&) {
            if (velmora::Actor* s = self(*this)) grow(*s, second, 0.1);
        },
        a);
}

void MedalStar::_customBlock_CreateAsBronze() { create(nullptr, 1.0, 0.7); }
void MedalStar::_customBlock_CreateAsSilver() { create("silver", 1.2, 0.8); }
void MedalStar::_customBlock_CreateAsGold() { create("gold", 1.5, 1.0); }

void MedalStar::turnTo(const char* look, double first) {
    velmora::Actor* a = self(*this);
    if (!a || _IsVirus) return;
    grow(*a, first, 0.2);
    // The first letter tells silver from gold, and the resting sizes are those that create uses
    // for the same medals.
    const double second = look[0] == 's' ? 0.8 : 1.0;
    // The look changes when the first growth ends. The timer keeps the bare pointer, so look must
    // outlive it, as the string literals passed below do.
    velmora::Script::runLater(
        200,
        [this, look, second](velmora::TimedTask&) {
            velmora::Actor* s = self(*this);
            // A star that became a virus meanwhile keeps its virus look.
            if (!s || _IsVirus) return;
            s->setAnimation(look);
            grow(*s, second, 0.1);
        },
        a);
    _created = true;
}

void MedalStar::_customBlock_TurnToSilver() { turnTo("silver", 1.0); }
void MedalStar::_customBlock_TurnToGold() { turnTo("gold", 1.3); }

void MedalStar::_customBlock_TurnToVirus() {
    velmora::Actor* a = self(*this);
    if (a && !_IsVirus) {
        // The spin is stopped and the angle cleared so that the virus look stands upright.
        a->setAngularVelocity(0);
        a->setAngle(0);
        a->setAnimation(virusLook(num(sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"))));
        grow(*a, 1.1, 0.2);
        velmora::Script::runLater(
            200,
            [this](velmora::TimedTask&) {
                if (velmora::Actor* s = self(*this)) grow(*s, 0.9, 0.2);
            },
            a);
    }
    // Set even without a live actor; _StopClimbig also makes the next update end a climb still
    // under way.
    _IsVirus = true;
    _StopClimbig = true;
}

const velmora::ClassRecord& MedalStar::record() {
    using T = MedalStar;
    // SyringeGauge names these methods in strings, so a renamed one must be changed there as well.
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("MedalStar")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_created", &T::_created, "created")
                                               .field("_YChanged", &T::_YChanged, "YChanged")
                                               .field("_YTarget", &T::_YTarget, "YTarget")
                                               .field("_IsVirus", &T::_IsVirus, "IsVirus")
                                               .field("_StopClimbig", &T::_StopClimbig, "StopClimbig")
                                               .method("_customBlock_SetNewYTarget", &T::_customBlock_SetNewYTarget)
                                               .method("_customBlock_StopClimbing", &T::_customBlock_StopClimbing)
                                               .method("_customBlock_CreateAsBronze", &T::_customBlock_CreateAsBronze)
                                               .method("_customBlock_CreateAsSilver", &T::_customBlock_CreateAsSilver)
                                               .method("_customBlock_CreateAsGold", &T::_customBlock_CreateAsGold)
                                               .method("_customBlock_TurnToSilver", &T::_customBlock_TurnToSilver)
                                               .method("_customBlock_TurnToGold", &T::_customBlock_TurnToGold)
                                               .method("_customBlock_TurnToVirus", &T::_customBlock_TurnToVirus)
                                               .registerClass();
    return r;
}

}  // namespace game
