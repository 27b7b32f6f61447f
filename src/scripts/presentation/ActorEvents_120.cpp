/*
 * Sets up a button that leads to scene 6, differing from the default NavigationButton settings in
 * being centred.
 */
#include "scripts/presentation/ActorEvents_120.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
// Runs while the constructor's base argument is evaluated, so it can't use the button's own state.
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.centred = true;
    return s;
}
}  // namespace

ActorEvents_120::ActorEvents_120(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ActorEvents_120::targetScene() const { return 6; }

// The class is registered on the first call; later calls return the same record.
const velmora::ClassRecord& ActorEvents_120::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_120>("ActorEvents_120")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
