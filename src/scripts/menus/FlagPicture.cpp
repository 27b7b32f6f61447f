/*
 * Shows the animation named by _Langue, read in init, so a later change to the field does not
 * alter the picture by itself.
 */
#include "scripts/menus/FlagPicture.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "utils/ClassInfo.h"

namespace game {

void FlagPicture::init() {
    if (velmora::Actor* flag = menus::ownActor(*this)) flag->setAnimation(text(_Langue));
}

const velmora::ClassRecord& FlagPicture::record() {
    // The static local makes the registration run on the first call only.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<FlagPicture>("FlagPicture")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Langue", &FlagPicture::_Langue, "Langue")
            .registerClass();
    return r;
}

}  // namespace game
