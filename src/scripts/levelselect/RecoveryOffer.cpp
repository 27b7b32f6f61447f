/*
 * Sets up an actor that brightens and grows under the pointer and, on a press it may claim, tells
 * SceneEvents_6 to run _customBlock_ActivateCheat before putting up a help actor. The game flag
 * HelpShown gates both the claim and the press. PressArbiter decides whose press it is, and the
 * listener acts only when the answer is this actor.
 */
#include "scripts/levelselect/RecoveryOffer.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/MenuTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int HELP_PAGE = 657;
constexpr int MOUSE_ENTERED = 1;
constexpr int MOUSE_LEFT = -1;
constexpr int MOUSE_PRESSED = 3;
}  // namespace

void RecoveryOffer::init() {
    // Cleared before the actor is looked up, so the flag is reset even when init returns early.
    setGame("HelpShown", Value(false));
    velmora::Actor* offer = menus::ownActor(*this);
    if (!offer) return;
    offer->setAlpha(0.9);
    offer->growTo(0.9, 0.9, 0);
    // The role is worked out at each call, so the offer claims no press while HelpShown is true.
    PressArbiter::enlist(offer, [this] {
        return menus::enabled(*this) && !gameFlag("HelpShown") ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    addMouseOverActorListener(offer, [this, offer](int state, velmora::ListenerList<int>&) {
        if (!menus::enabled(*this)) return;
        if (state == MOUSE_ENTERED) {
            offer->fadeTo(1, 0.1);
            offer->growTo(1, 1, 0.1);
        } else if (state == MOUSE_LEFT) {
            offer->fadeTo(0.9, 0.1);
            offer->growTo(0.9, 0.9, 0.1);
        } else if (state == MOUSE_PRESSED && !gameFlag("HelpShown") && PressArbiter::mine(offer)) {
            PressArbiter::acted();
            sayToScene("SceneEvents_6", "_customBlock_ActivateCheat");
            velmora::Script::createRecycledActor(velmora::Script::getActorType(HELP_PAGE), 50, 530, FRONT);
            // Addresses the actor created just above, so no other actor may be created between the
            // two calls.
            say(velmora::Script::getLastCreatedActor(), "HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
        }
    });
}

const velmora::ClassRecord& RecoveryOffer::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<RecoveryOffer>("RecoveryOffer")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
