/*
 * Shows a picture in the game's language. init passes the saved number to _customBlock_SetLangage,
 * which other scripts can also call by name through the record.
 */
#include "scripts/presentation/Design_242_242_SwitchLangageAnimation.h"

#include "scripts/GameTools.h"
#include "scripts/presentation/MenuTools.h"
#include "utils/ClassInfo.h"

namespace game {

void Design_242_242_SwitchLangageAnimation::init() { _customBlock_SetLangage(gameNum("Langage")); }

// 0 selects the English animation and 1 the French one; any other number leaves the current
// animation as it is.
void Design_242_242_SwitchLangageAnimation::_customBlock_SetLangage(double language) {
    velmora::Actor* picture = menus::ownActor(*this);
    if (!picture) return;
    if (language == 0)
        picture->setAnimation("english");
    else if (language == 1)
        picture->setAnimation("french");
}

const velmora::ClassRecord& Design_242_242_SwitchLangageAnimation::record() {
    using Self = Design_242_242_SwitchLangageAnimation;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Self>("Design_242_242_SwitchLangageAnimation")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .rawMethod("_customBlock_SetLangage",
                       [](Self& self, velmora::Args args) {
                           // A call without arguments counts as language 0, so it selects English.
                           self._customBlock_SetLangage(args.empty() ? 0 : num(args[0]));
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
