/*
 * Turns a press on a help page's arrow into a page change. init() reads the direction from the
 * actor's type and signs the arrow up with PressArbiter; the mouse listener then hands a press
 * that the arbiter grants to press(). That method asks the HelpControl script on the same actor
 * for its state and its page, and sends the page the block for the next or previous help.
 */
#include "scripts/help/HelpArrow.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;

namespace {
constexpr const char* CONTROL = "HelpControl_Code";
constexpr const char* PAGE = "HelpDisplay_Code";
constexpr int ARROW_FORWARD = 543;
constexpr int ARROW_BACK = 545;
}  // namespace

void HelpArrow::init() {
    Actor* a = liveActor(dynamic_cast<Actor*>(actor));
    if (!a) return;
    // A type other than the two arrows leaves _MoveForward as it was, false by default.
    if (const velmora::ActorType* type = a->getType()) {
        if (type->ID == ARROW_FORWARD)
            _MoveForward = true;
        else if (type->ID == ARROW_BACK)
            _MoveForward = false;
    }
    // The role is worked out when the arbiter asks, so a script disabled after init() answers
    // NONE.
    PressArbiter::enlist(liveActor(dynamic_cast<Actor*>(actor)), [this] {
        return wrapper && wrapper->enabled ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (wrapper && wrapper->enabled && state == 3 && PressArbiter::mine(liveActor(dynamic_cast<Actor*>(actor))))
            press();
    });
}

void HelpArrow::press() {
    Actor* a = liveActor(dynamic_cast<Actor*>(actor));
    if (!a) return;
    // An arrow switched off by _customBlock_Discativate is refused before the page is asked
    // whether it is moving.
    const bool accepted = flag(say(a, CONTROL, "_customBlock_IsActivated")) &&
                          !flag(say(say(a, CONTROL, "_customBlock_GetHelpDisplay"), PAGE, "_customBlock_GetMoving"));
    if (!accepted) {
        if (PressArbiter::refused()) game::shoutToScene("_customEvent_SoundClickFalse");
        return;
    }
    PressArbiter::acted();
    say(say(a, CONTROL, "_customBlock_GetHelpDisplay"), PAGE,
        _MoveForward ? "_customBlock_MoveToNextHelp" : "_customBlock_MoveToPreviousHelp");
    velmora::Script::runLater(0, [](velmora::TimedTask&) { game::shoutToScene("_customEvent_SoundDiapositive"); }, a);
}

const velmora::ClassRecord& HelpArrow::record() {
    using T = HelpArrow;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("HelpArrow")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_MoveForward", &T::_MoveForward, "MoveForward")
                                               .registerClass();
    return r;
}

}  // namespace game
