/*
 * Sets up a button that leads to scene 5, with all its behaviour inherited from NavigationButton.
 */
#include "scripts/presentation/ActorEvents_114.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
// A free function, because the settings are needed before the base object exists. Fields not set
// here keep the defaults of Setup.
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.centred = true;
    return s;
}
}  // namespace

ActorEvents_114::ActorEvents_114(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ActorEvents_114::targetScene() const { return 5; }

// The record names ActorScript's record as base, although the C++ parent is NavigationButton.
const velmora::ClassRecord& ActorEvents_114::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_114>("ActorEvents_114")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
