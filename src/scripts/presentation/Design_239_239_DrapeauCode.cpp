/*
 * Picks a flag's picture by using the attribute _Langue directly as an animation name.
 */
#include "scripts/presentation/Design_239_239_DrapeauCode.h"

#include "scripts/GameTools.h"
#include "scripts/presentation/MenuTools.h"
#include "utils/ClassInfo.h"

namespace game {

// The attribute is read once here, so it must be set before init; changing it afterwards doesn't
// switch the picture by itself.
void Design_239_239_DrapeauCode::init() {
    if (velmora::Actor* flag = menus::ownActor(*this)) flag->setAnimation(text(_Langue));
}

const velmora::ClassRecord& Design_239_239_DrapeauCode::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Design_239_239_DrapeauCode>("Design_239_239_DrapeauCode")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Langue", &Design_239_239_DrapeauCode::_Langue, "Langue")
            .registerClass();
    return r;
}

}  // namespace game
