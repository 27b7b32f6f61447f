#include "scripts/menus/DialogButton.h"

#include <algorithm>

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "scripts/common/PressArbiter.h"
#include "utils/TimedTask.h"

namespace game {

DialogButton::DialogButton(velmora::ActorBase* actor, Setup setup) : ActorScript(actor), setup_(std::move(setup)) {}

bool DialogButton::anyReleaseConfirms() { return gameFlag("GamePlay") || gameFlag("Cinematic"); }

void DialogButton::init() {
    leaving_ = false;
    pressCounts_ = false;
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->growTo(REST_SCALE, REST_SCALE, 0, ScriptHelpers::linear());
    const std::string scene = velmora::Script::getCurrentSceneName();
    if (std::find(setup_.keepPlaceScenes.begin(), setup_.keepPlaceScenes.end(), scene) ==
        setup_.keepPlaceScenes.end()) {
        self->setX(PLACE_X, true, true);
        self->setY(PLACE_Y, true, true);
    }
    // A dialog that any release confirms (during a board or a cinematic)
    // takes every press, so nothing under it (a card) acts on the press that
    // confirms it; in a menu it takes a press on it.
    PressArbiter::enlist(self, [this] {
        if (!ScriptHelpers::isEnabled(*this) || leaving_) return PressArbiter::Role::NONE;
        return setup_.confirmsOnAnyRelease && anyReleaseConfirms() ? PressArbiter::Role::PAGE
                                                                   : PressArbiter::Role::CONTROL;
    });
    addMouseOverActorListener(self, [this, self](int state, velmora::ListenerList<int>&) {
        if (state != 3 || !ScriptHelpers::isEnabled(*this)) return;
        if (setup_.confirmsOnAnyRelease && anyReleaseConfirms()) return;
        // A double click on a dialog's button acts once, with one click sound.
        if (!PressArbiter::mine(self)) return;
        PressArbiter::acted();
        _customBlock_ActivateButton();
    });
    if (setup_.confirmsOnAnyRelease) {
        // One double click, one page: a release confirms only for a press
        // that starts a click of its own (not within the desktop's
        // double-click time of a press that confirmed, or of the presses of
        // its click after it) once the first caption is up. A double click on
        // a cinematic's OK would otherwise set the next page with its first
        // release and leave it, unseen, with its second.
        addMousePressedListener([this](velmora::ListenerList<>&) {
            // In a menu only a press on the button counts (above).
            if (!anyReleaseConfirms()) return;
            pressCounts_ = PressArbiter::mine(ScriptHelpers::actorOf(*this)) && !captionPending();
            press_ = PressArbiter::press();
        });
        addMouseReleasedListener([this](velmora::ListenerList<>&) {
            const bool counts = pressCounts_;
            pressCounts_ = false;
            if (counts && press_ == PressArbiter::press() && ScriptHelpers::isEnabled(*this) && anyReleaseConfirms()) {
                // The click acts at its release; its double-click time runs
                // from its press.
                PressArbiter::acted();
                _customBlock_ActivateButton();
            }
        });
    }
}

bool DialogButton::captionPending() {
    // A cinematic's OK moves its captions and its slides on together. Its
    // first caption comes up a moment after the scene starts: a press before
    // that would skip the first caption unseen and put the slides one step
    // ahead of what the player has read, so it confirms nothing.
    return sceneHasBehavior("Cine_Control") && isBehaviorEnabledForScene("Cine_Control") &&
           num(getValueForScene("Cine_Control", "_TextIndex")) < 1;
}

void DialogButton::_customBlock_ActivateButton() {
    // During a board the button goes once it has confirmed: a release while it
    // shrinks away confirms nothing more.
    if (leaving_ || captionPending()) return;
    leaving_ = gameFlag("GamePlay");
    game::shoutToScene("_customEvent_SoundClick");
    game::shoutToScene(setup_.event);
    if (setup_.tellsGroup)
        for (velmora::Actor* member : liveActorsOfGroup(LISTENER_GROUP)) game::shout(member, setup_.event);
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self) return;
    self->growTo(1.2, 1.2, 0.1, ScriptHelpers::linear());
    ActorHandle handle(self);
    velmora::Script::runLater(
        100,
        [handle](velmora::TimedTask&) {
            velmora::Actor* button = handle.get();
            if (!button) return;
            if (!gameFlag("GamePlay")) button->growTo(REST_SCALE, REST_SCALE, 0.2, ScriptHelpers::linear());
            if (gameFlag("GamePlay")) {
                button->growTo(0, 0, 0.1, ScriptHelpers::linear());
                velmora::Script::runLater(
                    100,
                    [handle](velmora::TimedTask&) {
                        if (velmora::Actor* b = handle.get()) velmora::Script::recycleActor(b);
                    },
                    button);
            }
        },
        self);
}

}  // namespace game
