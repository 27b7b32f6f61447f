/*
 * Centres a link button, keeps it pulsing and opens its address when pressed. init() does all the
 * wiring: a first pulse, a repeating one, the enlistment with PressArbiter and the mouse listener.
 * A press counts only while the behavior is enabled and the arbiter gives it to this actor.
 */
#include "scripts/quotes/AccountLinkButton.h"

#include "scripts/common/PressArbiter.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void AccountLinkButton::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    self->setXCenter(velmora::Script::getSceneWidth() / 2.0);
    auto pulse = [this] {
        if (velmora::Actor* me = actorOf(actor)) me->growTo(0.5, 0.5, 1);
        velmora::Script::runLater(1000, [this](velmora::TimedTask&) {
            // The actor is looked up again in each delayed step, as it may be gone by the time the
            // step runs.
            if (velmora::Actor* me = actorOf(actor)) me->growTo(0.6, 0.6, 1);
        }, actorOf(actor));
    };
    pulse();
    velmora::Script::runPeriodically(5000, [this](velmora::TimedTask&) {
        if (!behaviorEnabled(*this)) return;
        if (velmora::Actor* me = actorOf(actor)) me->growTo(0.5, 0.5, 1);
        // The return to 0.6 is asked 500 ms after the shrink here, against 1000 ms in the first
        // pulse.
        velmora::Script::runLater(500, [this](velmora::TimedTask&) {
            if (velmora::Actor* me = actorOf(actor)) me->growTo(0.6, 0.6, 1);
        }, actorOf(actor));
    }, self);
    PressArbiter::enlist(self, [this] { return behaviorEnabled(*this) && true ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE; });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this) || state != 3 || !PressArbiter::mine(actorOf(actor))) return;
        PressArbiter::acted();
        game::shoutToScene("_customEvent_SoundClick");
        openAddress(address(), "ActorEvents_435");
        // The size 0.7 lasts until the next periodic pulse shrinks the button to 0.5 and brings it
        // back to 0.6.
        if (velmora::Actor* me = actorOf(actor)) me->growTo(0.7, 0.7, 0.1);
    });
}

const velmora::ClassRecord& AccountLinkButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<AccountLinkButton>("AccountLinkButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
