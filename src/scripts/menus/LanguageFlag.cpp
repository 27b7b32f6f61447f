/*
 * Runs a flag whose actor type decides its language number and its side of the scene's middle. A
 * press on a flag that is not active sends that number to SceneEvents_3. The two look blocks then
 * keep opacity and _Activated in step, and _Activated in turn decides whether the flag claims and
 * answers presses.
 */
#include "scripts/menus/LanguageFlag.h"

#include "models/resource/ActorType.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int FRENCH_FLAG = 437;
constexpr int ENGLISH_FLAG = 440;
// Pressed over the actor this step.
constexpr int MOUSE_PRESSED = 3;

bool isOfType(const velmora::Actor& actor, int typeID) {
    // Without the first test, an actor with no type would match an ID whose lookup also gives
    // null.
    return actor.getType() && velmora::Script::getActorType(typeID).objectAs<velmora::ActorType>() == actor.getType();
}
}  // namespace

void LanguageFlag::init() {
    velmora::Actor* flag = menus::ownActor(*this);
    if (!flag) return;
    const double middle = velmora::Script::getSceneWidth() * 0.5;
    // In a scene 640 wide the centres are 345 and 295, so the flags stand 50 apart. An actor of
    // neither type keeps its place and its _Langage.
    if (isOfType(*flag, FRENCH_FLAG)) {
        flag->setXCenter(middle + 25);
        _Langage = 1;
    } else if (isOfType(*flag, ENGLISH_FLAG)) {
        flag->setXCenter(middle - 25);
        _Langage = 0;
    }
    // The title marks the chosen language's flag only 100 ms in; until then a
    // flag marked by the scene's data (English) would ignore a French
    // player's press on it. Each flag knows at once whether its language is
    // the one chosen.
    if (isOfType(*flag, FRENCH_FLAG) || isOfType(*flag, ENGLISH_FLAG)) _Activated = gameNum("Langage") == _Langage;
    // Both conditions are read at each call, so a change of language takes effect without
    // enlisting again.
    PressArbiter::enlist(flag, [this] {
        return menus::enabled(*this) && !_Activated ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(flag, [this](int state, velmora::ListenerList<int>&) {
        if (state != MOUSE_PRESSED || !menus::enabled(*this) || _Activated) return;
        if (!PressArbiter::mine(menus::ownActor(*this))) return;
        PressArbiter::acted();
        // _Activated is not set here; it changes when a look block runs.
        sayToScene("SceneEvents_3", "_customBlock_SetLangage", {Value(_Langage)});
        shoutToScene("_customEvent_SoundClick");
    });
}

// The state is set even when there is no actor to brighten, so presses are refused either way.
void LanguageFlag::_customBlock_LookActivated() {
    if (velmora::Actor* flag = menus::ownActor(*this)) flag->setAlpha(1);
    _Activated = true;
}

// Clearing _Activated is what lets the flag claim and answer presses again.
void LanguageFlag::_customBlock_LookDesactivated() {
    if (velmora::Actor* flag = menus::ownActor(*this)) flag->setAlpha(0.5);
    _Activated = false;
}

const velmora::ClassRecord& LanguageFlag::record() {
    using Self = LanguageFlag;
    static const velmora::ClassRecord& r = velmora::ClassInfo<Self>("LanguageFlag")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Activated", &Self::_Activated, "Activated")
                                               .field("_Langage", &Self::_Langage, "Langage")
                                               .method("_customBlock_LookActivated", &Self::_customBlock_LookActivated)
                                               .method("_customBlock_LookDesactivated", &Self::_customBlock_LookDesactivated)
                                               .registerClass();
    return r;
}

}  // namespace game
