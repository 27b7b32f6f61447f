/*
 * Runs the board button that restarts the current scene, and makes it pulse once _jeu is no longer
 * true. mayEnter, mayLeave and pressed hold the button's rules, while BoardButton::init does the
 * common setup.
 */
#include "scripts/rules/ActorEvents_161.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void ActorEvents_161::init() {
    // Set before BoardButton::init, so that anything asking mayEnter from there on finds play
    // under way.
    _jeu = true;
    BoardButton::init();
    velmora::Actor* a = self();
    if (!a) return;
    velmora::Script::runPeriodically(
        500,
        [this](velmora::TimedTask&) {
            if (!enabled() || _jeu) return;
            // Growing for 0.25 s and shrinking for 0.25 s fills the 500 ms period, so the beats
            // follow without a gap.
            grow(1.4, 0.25);
            later(250, [this] { grow(1.0, 0.25); });
        },
        a);
}

bool ActorEvents_161::mayEnter() const { return _jeu && !gameFlag("HelpShown"); }
// Help is not tested here: a button entered before help opened can still be left.
bool ActorEvents_161::mayLeave() const { return _jeu && _Entered; }

void ActorEvents_161::pressed() {
    if (gameFlag("HelpShown")) return;
    game::shoutToScene("_customEvent_SoundClick");
    fade(1.0, 0.2);
    grow(1.0, 0.2);
    velmora::Script::reloadCurrentScene(velmora::Script::createFadeOut(0.2, Value(0)),
                                        velmora::Script::createFadeIn(0.2, Value(0)));
}

const velmora::ClassRecord& ActorEvents_161::record() {
    using T = ActorEvents_161;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_161")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_jeu", &T::_jeu, "jeu")
                                               .field("_Entered", &T::_Entered, "Entered")
                                               .method("_customEvent_reloadButton", &T::_customEvent_reloadButton)
                                               .registerClass();
    return r;
}

}  // namespace game
