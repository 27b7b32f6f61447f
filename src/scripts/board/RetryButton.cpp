/*
 * Restarts the board on a press and pulses once play is over. The flag _jeu splits the two states:
 * while it is true the button answers the pointer entering and leaving, and once
 * _customEvent_reloadButton clears it the repeating task set in init takes over the scale. A press
 * works in both states, unless help is shown.
 */
#include "scripts/board/RetryButton.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void RetryButton::init() {
    _jeu = true;
    BoardButton::init();
    velmora::Actor* a = self();
    if (!a) return;
    velmora::Script::runPeriodically(
        500,
        [this](velmora::TimedTask&) {
            // The growth takes 0.25 s and the shrink starts at 250 ms for another 0.25 s, which
            // fills the 500 ms period exactly.
            if (!enabled() || _jeu) return;
            grow(1.4, 0.25);
            later(250, [this] { grow(1.0, 0.25); });
        },
        a);
}

bool RetryButton::mayEnter() const { return _jeu && !gameFlag("HelpShown"); }
bool RetryButton::mayLeave() const { return _jeu && _Entered; }

void RetryButton::pressed() {
    if (gameFlag("HelpShown")) return;
    PressArbiter::acted();
    game::shoutToScene("_customEvent_SoundClick");
    // Full opacity and scale 1.0 also end a pulse caught midway.
    fade(1.0, 0.2);
    grow(1.0, 0.2);
    reloadSceneWithFades(0.2, 0.2);
}

const velmora::ClassRecord& RetryButton::record() {
    using T = RetryButton;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("RetryButton")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_jeu", &T::_jeu, "jeu")
                                               .field("_Entered", &T::_Entered, "Entered")
                                               .method("_customEvent_reloadButton", &T::_customEvent_reloadButton)
                                               .registerClass();
    return r;
}

}  // namespace game
