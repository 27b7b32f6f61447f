#include "scripts/help/HelpCloseButton.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;

void HelpCloseButton::init() {
    PressArbiter::enlist(liveActor(dynamic_cast<Actor*>(actor)), [this] {
        return wrapper && wrapper->enabled ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(actor, [this](int state, velmora::ListenerList<int>&) {
        if (!wrapper || !wrapper->enabled || state != 3) return;
        Actor* a = liveActor(dynamic_cast<Actor*>(actor));
        if (!a || !PressArbiter::mine(a)) return;
        auto sound = [a] {
            velmora::Script::runLater(
                0, [](velmora::TimedTask&) { game::shoutToScene("_customEvent_SoundDiapositive2"); }, a);
        };
        const Value page = say(a, "HelpControl_Code", "_customBlock_GetHelpDisplay");
        if (flag(say(page, "HelpDisplay_Code", "_customBlock_GetMoving"))) {
            // A sliding page refuses to close; the closing sound still plays,
            // as the refusal's sign. Taken as an act, the press would hold
            // back the next press of its click: one made once the page rests
            // must close it.
            if (PressArbiter::refused()) sound();
            return;
        }
        // The page closes: the presses of the double-click time after this
        // one belong to its click, whatever lies under the page.
        PressArbiter::acted();
        sound();
        say(page, "HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
    });
}

const velmora::ClassRecord& HelpCloseButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<HelpCloseButton>("HelpCloseButton")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
