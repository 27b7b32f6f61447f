/*
 * Sets up a NavigationButton that leads to scene 5, centred across the scene, with the default
 * look and growth.
 */
#include "scripts/menus/QuotesButton.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
NavigationButton::Setup setup() {
    NavigationButton::Setup s;
    // Only x is centred, so buttons stacked in a column keep their own heights.
    s.centred = true;
    return s;
}
}  // namespace

QuotesButton::QuotesButton(velmora::ActorBase* actor) : NavigationButton(actor, setup()) {}

// The number is fixed, so the target does not depend on the player's progress.
int QuotesButton::targetScene() const { return 5; }

const velmora::ClassRecord& QuotesButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<QuotesButton>("QuotesButton")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
