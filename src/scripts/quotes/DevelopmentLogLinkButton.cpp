/*
 * Gives a link button its hover fade and its press effect, then opens its address. The listener
 * set up in init() handles pointer entry, exit and press, and a press goes through PressArbiter
 * first. Derived buttons reuse init() and change only the virtual address() and sheetName().
 */
#include "scripts/quotes/DevelopmentLogLinkButton.h"

#include "scripts/common/PressArbiter.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void DevelopmentLogLinkButton::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    // Alpha 0.7 and scale 0.95 are the resting look; the exit and the timer below return to the
    // same numbers, so change them together.
    self->setAlpha(0.7);
    self->growTo(0.95, 0.95, 0);
    PressArbiter::enlist(self, [this] { return behaviorEnabled(*this) ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE; });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this)) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        if (state == 1) {
            me->fadeTo(1, 0.1);
        } else if (state == -1) {
            me->fadeTo(0.7, 0.1);
        } else if (state == 3 && PressArbiter::mine(me)) {
            PressArbiter::acted();
            game::shoutToScene("_customEvent_SoundClick");
            me->growTo(1.1, 1.1, 0.5);
            me->fadeTo(1, 0.5);
            // Goes back to rest after a second even if the pointer is still on the button.
            velmora::Script::runLater(1000, [this](velmora::TimedTask&) {
                if (velmora::Actor* a = actorOf(actor)) {
                    a->fadeTo(0.7, 0.5);
                    a->growTo(0.95, 0.95, 0.5);
                }
            }, me);
            // Virtual calls: for an EditionLinkButton the sheet name passed is "ActorEvents_611".
            openAddress(address(), sheetName());
        }
    });
}

const velmora::ClassRecord& DevelopmentLogLinkButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<DevelopmentLogLinkButton>("DevelopmentLogLinkButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
