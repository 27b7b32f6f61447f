/*
 * Drives a button from the game attribute "Etat", which it reads afresh at each use. An update
 * listener watches for the victory and turns the button green once, a one-second timer makes it
 * pulse while the board is won, and pressed either leaves the scene or plays a refusal. The hover
 * rules and the press itself come in through the overrides of BoardButton.
 */
#include "scripts/endlevel/EndOfLevelButton.h"

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
bool won() { return gameText("Etat") == "victoire"; }
bool lost() { return gameText("Etat") == "defaite"; }
}  // namespace

void EndOfLevelButton::init() {
    BoardButton::init();
    velmora::Actor* a = self();
    if (!a) return;
    later(100, [this] { game::sayToScene("Board_LevelManager", "_customBlock_SetNextLevelButton", {ActorHandle(self()).value()}); });
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled()) update();
    });
    velmora::Script::runPeriodically(
        1000,
        [this](velmora::TimedTask&) {
            if (!enabled() || !won()) return;
            // Half a second up and half a second down fill the 1000 ms period, so the pulses
            // follow each other without a pause.
            grow(1.2, 0.5);
            later(500, [this] { grow(1.0, 0.5); });
        },
        a);
}

void EndOfLevelButton::update() {
    velmora::Actor* a = self();
    if (!a) return;
    if (lost() && _Active) a->setAnimation("rouge");
    if (won() && !_Active) {
        // Set before the delay, because update runs again while the 500 ms pass and would
        // otherwise schedule the switch to green each time.
        _Active = true;
        later(500, [this] {
            if (velmora::Actor* b = self()) b->setAnimation("vert");
            grow(1.2, 0.1);
        });
    }
}

// Both hover answers are false once the board is won, whatever HelpShown or _Entered say.
bool EndOfLevelButton::mayEnter() const { return lost() && !gameFlag("HelpShown"); }
bool EndOfLevelButton::mayLeave() const { return lost() && _Entered; }

// Any value of "Etat" other than the two results makes a press do nothing.
void EndOfLevelButton::pressed() {
    if (won()) {
        PressArbiter::acted();
        fade(1.0, 0.2);
        game::shoutToScene("_customEvent_SoundClick");
        game::shoutToScene("_customEvent_ExitScene");
        game::shoutToScene("_customEvent_NextScene");
    } else if (lost()) {
        if (!PressArbiter::refused()) return;
        game::shoutToScene("_customEvent_SoundClickFalse");
        fade(1.0, 0.1);
        grow(1.0, 0.1);
        if (velmora::Script::engine) velmora::Script::engine->shakeScreen(0.005, 0.1);
    }
}

const velmora::ClassRecord& EndOfLevelButton::record() {
    using T = EndOfLevelButton;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("EndOfLevelButton")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Active", &T::_Active, "Active")
                                               .field("_Entered", &T::_Entered, "Entered")
                                               .registerClass();
    return r;
}

}  // namespace game
