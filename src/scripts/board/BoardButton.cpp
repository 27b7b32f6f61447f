/*
 * Gives a button its appearance, hover look and press through three mouse listeners on one actor.
 * A subclass supplies the conditions mayEnter, mayLeave and takesPresses and the action in
 * pressed; init wires them to the mouse states and to PressArbiter, which is asked whether a press
 * belongs to this button. The actor is looked up again through self() at each use, so a fade or
 * task asked for after its death does nothing.
 */
#include "scripts/board/BoardButton.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

namespace {
constexpr int MOUSE_ENTERED = 1, MOUSE_LEFT = -1, MOUSE_PRESSED = 3;
}

velmora::Actor* BoardButton::self() const { return liveActor(dynamic_cast<velmora::Actor*>(actor)); }

bool BoardButton::enabled() const { return behaviorEnabled(*this); }

void BoardButton::grow(double scale, double seconds) const {
    if (velmora::Actor* a = self()) a->growTo(scale, scale, seconds, velmora::Easing::linear);
}

void BoardButton::fade(double alpha, double seconds) const {
    if (velmora::Actor* a = self()) a->fadeTo(alpha, seconds, velmora::Easing::linear);
}

void BoardButton::later(double ms, std::function<void()> f) const {
    velmora::Actor* a = self();
    if (!a) return;
    velmora::Script::runLater(ms, [f = std::move(f)](velmora::TimedTask&) { f(); }, a);
}

void BoardButton::init() {
    velmora::Actor* a = self();
    if (!a) return;
    // Fully transparent first, so that the fade has a start from which to rise to 0.7.
    a->setAlpha(0);
    fade(REST_ALPHA, 0.5);
    grow(REST_SCALE, 0.2);
    // The role is worked out when the arbiter asks, not now, so a button that is disabled or
    // refuses presses later stops claiming them.
    PressArbiter::enlist(a, [this] {
        return enabled() && takesPresses() ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(a, [this](int state, velmora::ListenerList<int>&) {
        // Only the button's own press: not the one that closed a bubble, nor
        // one of a double click that acted elsewhere (one press, one action).
        if (state == MOUSE_PRESSED && enabled() && PressArbiter::mine(self())) pressed();
    });
    addMouseOverActorListener(a, [this](int state, velmora::ListenerList<int>&) {
        if (state != MOUSE_ENTERED || !enabled() || !mayEnter()) return;
        grow(HOVER_SCALE, 0.2);
        fade(HOVER_ALPHA, 0.1);
        _Entered = true;
    });
    addMouseOverActorListener(a, [this](int state, velmora::ListenerList<int>&) {
        if (state != MOUSE_LEFT || !enabled() || !mayLeave()) return;
        grow(REST_SCALE, 0.2);
        fade(REST_ALPHA, 0.1);
        _Entered = false;
    });
}

}  // namespace game
