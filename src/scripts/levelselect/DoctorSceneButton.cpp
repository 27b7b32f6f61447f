/*
 * Drives the button that leads to the closing scene. The DisplayedLastAchievment attribute opens
 * it: the start, the press, the hover and the pulse all test it, and an open HelpShown page
 * silences the mouse. Presses go through PressArbiter, so that one click is not acted on twice,
 * and the quote is shown by a panel actor that the scene script hands out.
 */
#include "scripts/levelselect/DoctorSceneButton.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {

constexpr int DOCTOR_SCENE = 124;
// The level number whose quote the panel shows for this button; it is also the last quote level of
// the level buttons.
constexpr double CLOSING_LEVEL = 37;

// Asked of the scene at each use, so nothing here depends on the panel existing when the button
// starts.
velmora::Actor* quotePanel() { return liveActor(game::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor")); }

}  // namespace

void DoctorSceneButton::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    // An open button rests at 0.9, the size the pulse below returns to.
    if (gameFlag("DisplayedLastAchievment"))
        self->growTo(0.9, 0.9, 0);
    else
        self->disableActorDrawing();

    // The role is a function rather than a fixed value, so it follows the flags as they change:
    // with help on screen or the quote not yet shown, the button claims no press.
    PressArbiter::enlist(self, [this] {
        return behaviorEnabled(*this) && !gameFlag("HelpShown") && gameFlag("DisplayedLastAchievment")
                   ? PressArbiter::Role::CONTROL
                   : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this) || gameFlag("HelpShown")) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        const bool open = gameFlag("DisplayedLastAchievment");
        // State 3 is the press: this button acts at once, where the level buttons wait for the
        // release.
        if (state == 3 && open && PressArbiter::mine(me)) {
            PressArbiter::acted();
            game::shoutToScene("_customEvent_SoundClick");
            me->growTo(1.2, 1.2, 0.5);
            // The fade starts at 300 ms and lasts 0.2 s, so it ends together with the 0.5 s
            // growth.
            velmora::Script::runLater(300, [this](velmora::TimedTask&) {
                if (velmora::Actor* a = actorOf(actor)) a->fadeTo(0, 0.2);
            }, me);
            switchSceneWithFades(DOCTOR_SCENE, 1, 1);
        } else if (state == 1 && open) {
            // The quote goes 110 above the button's top: for a button at y 400 it is placed at
            // 290.
            say(quotePanel(), "ActorEvents_720", "_customBlock_ShowAchievmentAt",
                {Value(CLOSING_LEVEL), Value(me->getY() - 110)});
        } else if (state == -1) {
            // Sent without testing whether the button is open, and without a level, where a level
            // button names its own.
            say(quotePanel(), "ActorEvents_720", "_customBlock_HideAchievment");
        }
    });

    // Every 5 seconds the button grows to full size in 0.5 s, holds it, and from 0.9 s shrinks
    // back, at rest again after 1.4 s.
    velmora::Script::runPeriodically(5000, [this](velmora::TimedTask&) {
        if (!behaviorEnabled(*this) || !gameFlag("DisplayedLastAchievment")) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        me->growTo(1.0, 1.0, 0.5);
        velmora::Script::runLater(900, [this](velmora::TimedTask&) {
            if (velmora::Actor* a = actorOf(actor)) a->growTo(0.9, 0.9, 0.5);
        }, me);
    }, self);
}

const velmora::ClassRecord& DoctorSceneButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<DoctorSceneButton>("DoctorSceneButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_SCENE", &DoctorSceneButton::_SCENE, "SCENE")
                                               .field("_level", &DoctorSceneButton::_level, "level")
                                               .registerClass();
    return r;
}

}  // namespace game
