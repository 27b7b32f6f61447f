/*
 * Drives the board button whose behaviour follows the game text "Etat". On "victoire" it takes the
 * "vert" animation, pulses and leads to the next scene; on "defaite" a press only brings a sound
 * and a short shake. update() polls the state, while a separate one-second task makes the pulse.
 */
#include "scripts/rules/ActorEvents_163.h"

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
bool won() { return gameText("Etat") == "victoire"; }
bool lost() { return gameText("Etat") == "defaite"; }
}  // namespace

void ActorEvents_163::init() {
    BoardButton::init();
    velmora::Actor* a = self();
    if (!a) return;
    // The actor is looked up when the task runs, so the handle passed on reflects its state after
    // the delay.
    later(100, [this] { game::sayToScene("Board_LevelManager", "_customBlock_SetNextLevelButton", {ActorHandle(self()).value()}); });
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled()) update();
    });
    velmora::Script::runPeriodically(
        1000,
        [this](velmora::TimedTask&) {
            if (!enabled() || !won()) return;
            // Half a second up and half a second down fill the 1000 ms period.
            grow(1.2, 0.5);
            later(500, [this] { grow(1.0, 0.5); });
        },
        a);
}

void ActorEvents_163::update() {
    velmora::Actor* a = self();
    if (!a) return;
    // A defeat changes the animation only if _Active is already set.
    if (lost() && _Active) a->setAnimation("rouge");
    if (won() && !_Active) {
        // Set at once, not in the task, or every update during the 500 ms would queue another
        // task.
        _Active = true;
        later(500, [this] {
            if (velmora::Actor* b = self()) b->setAnimation("vert");
            grow(1.2, 0.1);
        });
    }
}

// Entering counts only after a defeat; after a win the pulse already drives the size.
bool ActorEvents_163::mayEnter() const { return lost() && !gameFlag("HelpShown"); }
bool ActorEvents_163::mayLeave() const { return lost() && _Entered; }

void ActorEvents_163::pressed() {
    // In any other state a press does nothing.
    if (won()) {
        fade(1.0, 0.2);
        game::shoutToScene("_customEvent_SoundClick");
        game::shoutToScene("_customEvent_ExitScene");
        game::shoutToScene("_customEvent_NextScene");
    } else if (lost()) {
        game::shoutToScene("_customEvent_SoundClickFalse");
        fade(1.0, 0.1);
        grow(1.0, 0.1);
        // The engine pointer may be null, in which case the shake is skipped.
        if (velmora::Script::engine) velmora::Script::engine->shakeScreen(0.005, 0.1);
    }
}

const velmora::ClassRecord& ActorEvents_163::record() {
    using T = ActorEvents_163;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_163")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Active", &T::_Active, "Active")
                                               .field("_Entered", &T::_Entered, "Entered")
                                               .registerClass();
    return r;
}

}  // namespace game
