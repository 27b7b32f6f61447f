/*
 * Keeps a control's link to its page and its activated flag, and animates the control under the
 * mouse. The page links itself to each arrow and close button it creates, and the click scripts on
 * the same actor later ask this one for that page. Switching off stops the hover growth here, but
 * a press is refused only where the click script checks the flag, as HelpArrow does.
 */
#include "scripts/help/HelpControl.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::Easing;

bool HelpControl::enabled() const { return behaviorEnabled(*this); }

void HelpControl::init() {
    Actor* a = liveActor(dynamic_cast<Actor*>(actor));
    if (!a) return;
    // The control rests at half size, which is also where the pulse of state -1 ends.
    a->growTo(0.5, 0.5, 0.01, Easing::linear);
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        // State 1 overshoots to 0.8 and settles at 0.65; state -1 undershoots to 0.4 and returns
        // to the resting 0.5.
        if (enabled() && state == 1 && _Activated) pulse(0.8, 0.65);
    });
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (enabled() && state == -1 && _Activated) pulse(0.4, 0.5);
    });
}

void HelpControl::pulse(double first, double second) {
    Actor* a = liveActor(dynamic_cast<Actor*>(actor));
    if (!a) return;
    a->growTo(first, first, 0.1, Easing::linear);
    // The actor may be recycled within the 100 ms, so the task holds a handle and grows only what
    // is still live.
    ActorHandle handle(a);
    velmora::Script::runLater(
        100,
        [handle, second](velmora::TimedTask&) {
            if (Actor* live = handle.get()) live->growTo(second, second, 0.1, Easing::linear);
        },
        a);
}

velmora::Value HelpControl::_customBlock_GetHelpDisplay() const {
    Actor* page = liveActor(_HelpDisplay);
    return page ? velmora::Value::object(page) : velmora::Value();
}

void HelpControl::_customBlock_Discativate() {
    _Activated = false;
    if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) a->fadeTo(0.3, 0, Easing::linear);
}

// Dims the control just as full deactivation does but leaves _Activated as it is, so an active
// control still pulses and answers presses.
void HelpControl::_customBlock_HalfActivate() {
    if (Actor* a = liveActor(dynamic_cast<Actor*>(actor))) a->fadeTo(0.3, 0, Easing::linear);
}

const velmora::ClassRecord& HelpControl::record() {
    using T = HelpControl;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("HelpControl")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_HelpDisplay", &T::_HelpDisplay, "HelpDisplay")
            .field("_Activated", &T::_Activated, "Activated")
            .rawMethod("_customBlock_LinkToHelpDisplay",
                       [](T& s, Args a) {
                           s._customBlock_LinkToHelpDisplay(a.empty() ? velmora::Value() : a[0]);
                           return velmora::Value();
                       })
            .rawMethod("_customBlock_GetHelpDisplay", [](T& s, Args) { return s._customBlock_GetHelpDisplay(); })
            .rawMethod("_customBlock_IsActivated", [](T& s, Args) { return velmora::Value(s._customBlock_IsActivated()); })
            .rawMethod("_customBlock_Discativate",
                       [](T& s, Args) {
                           s._customBlock_Discativate();
                           return velmora::Value();
                       })
            .rawMethod("_customBlock_HalfActivate",
                       [](T& s, Args) {
                           s._customBlock_HalfActivate();
                           return velmora::Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
