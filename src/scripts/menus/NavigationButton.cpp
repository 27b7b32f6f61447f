#include "scripts/menus/NavigationButton.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/SceneChange.h"
#include "scripts/common/ScriptHelpers.h"

namespace game {

NavigationButton::NavigationButton(velmora::ActorBase* actor, Setup setup) : ActorScript(actor), setup_(setup) {}

void NavigationButton::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    self->fadeTo(setup_.restOpacity, 0, ScriptHelpers::linear());
    if (setup_.restScale) self->growTo(*setup_.restScale, *setup_.restScale, 0, ScriptHelpers::linear());
    if (setup_.centred) self->setXCenter(velmora::Script::getSceneWidth() * 0.5);
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || !ScriptHelpers::isEnabled(*this)) return;
        if (state == 1) a->fadeTo(1, 0.1, ScriptHelpers::linear());
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || !ScriptHelpers::isEnabled(*this) || state != -1) return;
        a->fadeTo(setup_.restOpacity, setup_.fadesOutOnLeave ? 0.1 : 0, ScriptHelpers::linear());
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (state == 3 && ScriptHelpers::isEnabled(*this)) click();
    });
}

void NavigationButton::click() {
    if (setup_.endsPlay) setGame("GamePlay", Value(false));
    game::shoutToScene("_customEvent_SoundClick");
    if (setup_.exitsScene) game::shoutToScene("_customEvent_ExitScene");
    if (velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this))) {
        a->growTo(setup_.clickScale, setup_.clickScale, 0.5, ScriptHelpers::linear());
        if (setup_.litOnClick) a->fadeTo(1, 0.5, ScriptHelpers::linear());
    }
    switchSceneWithFades(targetScene(), 0.5, 0.5);
}

}  // namespace game
