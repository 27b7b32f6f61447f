/*
 * Picks a picture's animation from the game attribute "Langage", then pops it in over half a
 * second and lets it settle slightly smaller.
 */
#include "scripts/endlevel/VictoryPicture.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void VictoryPicture::init() {
    velmora::Actor* picture = menus::ownActor(*this);
    if (!picture) return;
    const double language = gameNum("Langage");
    // 1 selects "un" and 0 selects "deux"; with any other value the actor keeps the animation it
    // has.
    if (language == 1)
        picture->setAnimation("un");
    else if (language == 0)
        picture->setAnimation("deux");
    picture->setAlpha(0);
    picture->growTo(0, 0, 0);
    picture->fadeTo(1, 0.5);
    picture->growTo(1.0, 1.0, 0.5);
    // Starts as the growth to full size ends, then shrinks the picture to 95 % in 0.2 s.
    runLater(500, [picture](velmora::TimedTask&) { picture->growTo(0.95, 0.95, 0.2); }, picture);
}

const velmora::ClassRecord& VictoryPicture::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<VictoryPicture>("VictoryPicture")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
