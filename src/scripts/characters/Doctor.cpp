/*
 * Plays the doctor's looks, breathing, death and departure as chains of timed steps. Size changes
 * go through grow(), and one-off delays through later(), which looks the actor up again before
 * each step acts. init() sets the look and the entry effect and starts the breathing; _dead, set
 * during the death, silences it. The death reports to the scene, while a doctor that is not drawn
 * reports to the intro characters.
 */
#include "scripts/characters/Doctor.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;

Actor* Doctor::self() const { return liveActor(dynamic_cast<Actor*>(actor)); }
bool Doctor::enabled() const { return behaviorEnabled(*this); }

void Doctor::grow(double scale, double seconds) const {
    if (Actor* a = self()) a->growTo(scale, scale, seconds, velmora::Easing::linear);
}

// The actor is checked twice, when the step is scheduled and when it fires, so a step whose actor
// has gone in between does nothing and f can take a reference.
void Doctor::later(double ms, std::function<void(Actor&)> f) const {
    Actor* a = self();
    if (!a) return;
    velmora::Script::runLater(
        ms,
        [this, f = std::move(f)](velmora::TimedTask&) {
            if (Actor* doctor = self()) f(*doctor);
        },
        a);
}

void Doctor::init() {
    Actor* a = self();
    if (!a) return;
    const int look = int(_AnimationType);
    // Only whole numbers choose a look: 1.5 truncates to 1, no longer equals the stored value, and
    // leaves the animation alone.
    if (look == _AnimationType) {
        if (look == 0) a->setAnimation("normal");
        if (look == 1) a->setAnimation("masque");
        if (look == 2) a->setAnimation("mourrant");
        if (look == 3) a->disableActorDrawing();
    }
    if (_InitialEffect == 1) {
        grow(0.9, 1.5);
        later(1500, [this](Actor&) { grow(1, 1.5); });
    } else if (_InitialEffect == 2) {
        // Hidden while it shrinks to nothing, so the full-size doctor does not flash up before the
        // pop-in. Drawing resumes at 100 ms, the size overshoots to 1.05 by 600 ms and settles at
        // 1 by 2100 ms.
        a->disableActorDrawing();
        grow(0, 0);
        later(100, [this](Actor& d) {
            d.enableActorDrawing();
            grow(1.05, 0.5);
            later(500, [this](Actor&) { grow(1, 1.5); });
        });
    }
    // One breath fills the period: 1.5 s down to 0.98 and 1.5 s back to 1. The task keeps running
    // after death, and _dead makes each tick return.
    velmora::Script::runPeriodically(
        3000,
        [this](velmora::TimedTask&) {
            if (!enabled() || _dead) return;
            grow(0.98, 1.5);
            later(1500, [this](Actor&) { grow(1, 1.5); });
        },
        a);
    // The look is read when the step fires, so a change made within the first second still counts.
    later(1000, [this](Actor&) {
        if (!enabled() || _AnimationType != 3) return;
        for (Actor* character : liveActorsOfType(INTRO_CHARACTER))
            game::say(character, "ActorEvents_103", "_customBlock_SetAlone");
    });
}

void Doctor::_customBlock_KillDoctor() {
    Actor* a = self();
    if (!a) return;
    // All steps below are timed from this call, not from each other, so changing one delay does
    // not shift the rest.
    a->setYVelocity(0.15);
    later(1000, [](Actor& d) { d.setYVelocity(0.1); });
    later(2000, [this](Actor& d) {
        d.setYVelocity(0.5);
        // A breath begun before this point still grows back to 1, since its second half does not
        // test _dead.
        _dead = true;
    });
    later(3000, [](Actor& d) { d.setYVelocity(0); });
    later(4000, [](Actor& d) { d.setAnimation("Kill"); });
    later(10000, [](Actor& d) {
        d.fadeTo(0, 20, velmora::Easing::linear);
        d.setYVelocity(-2);
        // The scene hears of the death as the 20 s fade begins, not when it ends.
        game::sayToScene("SceneEvents_124", "_customBlock_DoctorDead");
    });
}

void Doctor::_customEvent_ButtonOk() {
    Actor* a = self();
    if (!a || !gameFlag("GamePlay")) return;
    a->fadeTo(0, 1, velmora::Easing::linear);
    later(200, [](Actor& d) { velmora::Script::recycleActor(&d); });
}

const velmora::ClassRecord& Doctor::record() {
    using T = Doctor;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("Doctor")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_AnimationType", &T::_AnimationType, "AnimationType")
                                               .field("_InitialEffect", &T::_InitialEffect, "InitialEffect")
                                               .field("_dead", &T::_dead, "dead")
                                               .method("_customBlock_KillDoctor", &T::_customBlock_KillDoctor)
                                               .method("_customEvent_ButtonOk", &T::_customEvent_ButtonOk)
                                               .registerClass();
    return r;
}

}  // namespace game
