/*
 * Crossfades two looping sounds as the pointer enters and leaves an actor, and scales the actor to
 * match. init() asks the scene's sound manager to start the actor's loop, then adds one listener
 * for entering (state 1) and one for leaving (state -1). Both send the manager a pair of
 * one-second fades, so the sound channels are never touched directly here.
 */
#include "scripts/sound/HoverMusic.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
constexpr const char* SOUND_MANAGER = "Sound_Manager";
// _SpecialChannel needs another number than this one, or both fades of a pair address the same
// channel. With 2, the main loop is on channel 21 and this actor's on 22.
constexpr double MAIN_LOOP = 1;
}  // namespace

void HoverMusic::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // The manager's init() replaces its list of special loops, and two seconds later it stops
    // channels 21 to 29 that are not listed. A loop started before that init() would drop off the
    // list and be stopped; the delay lets the scene's start go first.
    velmora::Script::runLater(
        100,
        [this](velmora::TimedTask&) {
            game::sayToScene(SOUND_MANAGER, "_customBlock__PlayLoop",
                             {_Music, Value(_SpecialChannel), Value(_SpecialChannel)});
        },
        self);
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        // The actor and the enabled state are looked up at each event, because either can have
        // changed since init().
        if (!a || state != 1 || !ScriptHelpers::isEnabled(*this)) return;
        a->growTo(1, 1, 0.5, velmora::Easing::elasticOut);
        game::sayToScene(SOUND_MANAGER, "_customBlock_FadeSpecialToLevel", {Value(MAIN_LOOP), Value(10.0), Value(1.0)});
        game::sayToScene(SOUND_MANAGER, "_customBlock_FadeSpecialToLevel",
                         {Value(_SpecialChannel), Value(50.0), Value(1.0)});
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        velmora::Actor* a = liveActor(ScriptHelpers::actorOf(*this));
        if (!a || state != -1 || !ScriptHelpers::isEnabled(*this)) return;
        a->growTo(0.8, 0.8, 0.5, velmora::Easing::backOut);
        game::sayToScene(SOUND_MANAGER, "_customBlock_FadeSpecialToLevel", {Value(MAIN_LOOP), Value(50.0), Value(1.0)});
        game::sayToScene(SOUND_MANAGER, "_customBlock_FadeSpecialToLevel",
                         {Value(_SpecialChannel), Value(0.0), Value(1.0)});
    });
}

const velmora::ClassRecord& HoverMusic::record() {
    using T = HoverMusic;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("HoverMusic")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Music", &T::_Music, "Music")
                                               .field("_SpecialChannel", &T::_SpecialChannel, "Special Channel")
                                               .registerClass();
    return r;
}

}  // namespace game
