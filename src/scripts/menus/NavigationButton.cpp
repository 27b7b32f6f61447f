/*
 * Gives a button its rest and lit looks through colour filters and turns a press it may claim into
 * a scene change. A subclass supplies the Setup and targetScene(); init applies the first and
 * click() asks for the second. The listeners look the actor up at each event and do nothing while
 * the script is disabled.
 */
#include "scripts/menus/NavigationButton.h"

#include "graphics/ColorMatrix.h"
#include "platform/display/ColorMatrixFilter.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "scripts/common/ScriptHelpers.h"

namespace game {

NavigationButton::NavigationButton(velmora::ActorBase* actor, Setup setup) : ActorScript(actor), setup_(setup) {}

namespace {

// Dimmed at rest, lit under the pointer. The rest look darkens the button's
// colours about as the rest opacity did over the night sky, but the button
// stays opaque: the scene behind it (the title's lit windows, a building's
// outline) never shows through a button.
void restLook(velmora::Actor* a, double restOpacity) {
    a->clearFilters();
    // At full rest opacity there is nothing to darken, so the button rests without a filter.
    if (restOpacity >= 1) return;
    // Three quarters of the missing opacity becomes darkening: 0.7 gives 1 - 0.3 * 0.75 = 0.775,
    // and 0.8 gives 0.85.
    const double dim = 1 - (1 - restOpacity) * 0.75;
    velmora::ColorMatrix m;
    m.setMultiplicators(dim, dim, dim, 1);
    a->setFilter(platform::display::FilterList{m.getFilter()});
}

void litLook(velmora::Actor* a) { a->clearFilters(); }

}  // namespace

void NavigationButton::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // Opacity goes to full because the filter alone does the dimming.
    self->fadeTo(1, 0, ScriptHelpers::linear());
    restLook(self, setup_.restOpacity);
    if (setup_.restScale) self->growTo(*setup_.restScale, *setup_.restScale, 0, ScriptHelpers::linear());
    if (setup_.centred) self->setXCenter(velmora::Script::getSceneWidth() * 0.5);
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || !ScriptHelpers::isEnabled(*this)) return;
        if (state == 1) litLook(a);
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || !ScriptHelpers::isEnabled(*this) || state != -1) return;
        restLook(a, setup_.restOpacity);
    });
    PressArbiter::enlist(self, [this] {
        return ScriptHelpers::isEnabled(*this) ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (state == 3 && ScriptHelpers::isEnabled(*this) && PressArbiter::mine(ScriptHelpers::actorOf(*this))) click();
    });
}

// GamePlay is cleared before the shouts, so whoever handles them already sees the play as ended.
void NavigationButton::click() {
    PressArbiter::acted();
    if (setup_.endsPlay) setGame("GamePlay", Value(false));
    game::shoutToScene("_customEvent_SoundClick");
    if (setup_.exitsScene) game::shoutToScene("_customEvent_ExitScene");
    // Looked up after the shouts; without a live actor the growth is skipped, but the scene still
    // changes.
    if (velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this))) {
        a->growTo(setup_.clickScale, setup_.clickScale, 0.5, ScriptHelpers::linear());
        if (setup_.litOnClick) litLook(a);
    }
    switchSceneWithFades(targetScene(), 0.5, 0.5);
}

}  // namespace game
