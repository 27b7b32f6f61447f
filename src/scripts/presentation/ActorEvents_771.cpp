/*
 * Runs a button that leads to the closing scene once the flag DisplayedLastAchievment is set. init
 * picks its first look from the flag, then installs a pointer listener and a repeating pulse. Both
 * read the flag again whenever they run, so they follow later changes. Hovering shows and hides a
 * text on a panel owned by the scene.
 */
#include "scripts/presentation/ActorEvents_771.h"

#include "models/actor/Actor.h"
#include "scripts/GameTools.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {

constexpr int DOCTOR_SCENE = 124;
constexpr double CLOSING_LEVEL = 37;

// The panel is asked from the scene at every use rather than stored.
velmora::Actor* quotePanel() { return liveActor(game::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor")); }

}  // namespace

void ActorEvents_771::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    if (gameFlag("DisplayedLastAchievment"))
        self->growTo(0.9, 0.9, 0);
    else
        self->disableActorDrawing();

    // While HelpShown is set, clicks, entering and leaving are all ignored.
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this) || gameFlag("HelpShown")) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        const bool open = gameFlag("DisplayedLastAchievment");
        if (state == 3 && open) {
            game::shoutToScene("_customEvent_SoundClick");
            me->growTo(1.2, 1.2, 0.5);
            // The fade waits until 300 ms into the 0.5 s growth; the scene switch is requested
            // straight away.
            velmora::Script::runLater(300, [this](velmora::TimedTask&) {
                if (velmora::Actor* a = actorOf(actor)) a->fadeTo(0, 0.2);
            }, me);
            switchSceneWithFades(DOCTOR_SCENE, 1, 1);
        } else if (state == 1 && open) {
            // The text is placed 110 above the button: a button at y 400 gives 290.
            say(quotePanel(), "ActorEvents_720", "_customBlock_ShowAchievmentAt",
                {Value(CLOSING_LEVEL), Value(me->getY() - 110)});
        } else if (state == -1) {
            // Leaving hides the panel whether or not the flag is set.
            say(quotePanel(), "ActorEvents_720", "_customBlock_HideAchievment");
        }
    });

    velmora::Script::runPeriodically(5000, [this](velmora::TimedTask&) {
        if (!behaviorEnabled(*this) || !gameFlag("DisplayedLastAchievment")) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        me->growTo(1.0, 1.0, 0.5);
        // Growth takes 0.5 s, so the button stays at full size for about 0.4 s before shrinking,
        // and the pulse ends some 1.4 s after the tick.
        velmora::Script::runLater(900, [this](velmora::TimedTask&) {
            if (velmora::Actor* a = actorOf(actor)) a->growTo(0.9, 0.9, 0.5);
        }, me);
    }, self);
}

const velmora::ClassRecord& ActorEvents_771::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_771>("ActorEvents_771")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_SCENE", &ActorEvents_771::_SCENE, "SCENE")
                                               .field("_level", &ActorEvents_771::_level, "level")
                                               .registerClass();
    return r;
}

}  // namespace game
