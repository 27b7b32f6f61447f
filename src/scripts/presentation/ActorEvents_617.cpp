/*
 * Sets up a button that leads to scene 126 and exits the current scene on the way.
 */
#include "scripts/presentation/ActorEvents_617.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
// Lives in an unnamed namespace, so the functions of the same name in the other button files don't
// clash with it.
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    s.exitsScene = true;
    return s;
}
}  // namespace

ActorEvents_617::ActorEvents_617(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

int ActorEvents_617::targetScene() const { return 126; }

// ActorScript's record is given as base, not NavigationButton's.
const velmora::ClassRecord& ActorEvents_617::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_617>("ActorEvents_617")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
