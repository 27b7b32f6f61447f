/*
 * Sets a picture's opacity once, at init, from the name of the current scene.
 */
#include "scripts/cinematics/ShowcasePicture.h"

#include "models/actor/Actor.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

// The scene name must match exactly: "CINE6Vitrine" gives alpha 0.4 and other names give 1.0, so
// renaming that scene would undo the dimming.
void ShowcasePicture::init() {
    if (velmora::Actor* self = actorOf(actor))
        self->setAlpha(velmora::Script::getCurrentSceneName() == "CINE6Vitrine" ? 0.4 : 1.0);
}

const velmora::ClassRecord& ShowcasePicture::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ShowcasePicture>("ShowcasePicture")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
