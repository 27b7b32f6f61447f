/*
 * Shows the actor's animation for the game's language. init() applies the stored "Langage" value,
 * and the registered block lets callers apply another one later through the same method.
 */
#include "scripts/decoration/LanguagePicture.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "utils/ClassInfo.h"

namespace game {

void LanguagePicture::init() { _customBlock_SetLangage(gameNum("Langage")); }

void LanguagePicture::_customBlock_SetLangage(double language) {
    velmora::Actor* picture = menus::ownActor(*this);
    if (!picture) return;
    // Any value other than 0 or 1 leaves the current animation in place.
    if (language == 0)
        picture->setAnimation("english");
    else if (language == 1)
        picture->setAnimation("french");
}

const velmora::ClassRecord& LanguagePicture::record() {
    using Self = LanguagePicture;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Self>("LanguagePicture")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .rawMethod("_customBlock_SetLangage",
                       [](Self& self, velmora::Args args) {
                           // A call without arguments counts as language 0 and so shows the
                           // English picture.
                           self._customBlock_SetLangage(args.empty() ? 0 : num(args[0]));
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
