/*
 * Centres a logo and times its fades by the scene's name. In Loader it fades in over 2 s, starts
 * to fade out at 4 s and is gone at 6 s, when the change to the title starts. In About it is
 * shrunk to 0.75 and stays.
 */
#include "scripts/menus/LoadingLogo.h"

#include "scripts/common/MenuTools.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
constexpr int TITLE_SCENE = 3;
}

void LoadingLogo::init() {
    velmora::Actor* logo = menus::ownActor(*this);
    if (!logo) return;
    logo->setXCenter(velmora::Script::getSceneWidth() * 0.5);
    const std::string scene = velmora::Script::getCurrentSceneName();
    if (scene == "Loader") {
        logo->setAlpha(0);
        logo->fadeTo(1, 2);
        runLater(4000, [logo](velmora::TimedTask&) { logo->fadeTo(0, 2); }, logo);
    }
    if (scene == "About") {
        logo->growTo(0.75, 0.75, 0);
        // No opacity is set first, so this fade starts from whatever the actor has.
        logo->fadeTo(1, 2);
    }
    runLater(
        6000,
        [this](velmora::TimedTask&) {
            // The task is scheduled in any scene, so the name is tested when it fires; only Loader
            // moves on.
            if (menus::enabled(*this) && velmora::Script::getCurrentSceneName() == "Loader")
                switchSceneWithFades(TITLE_SCENE, 1, 0.5);
        },
        logo);
}

const velmora::ClassRecord& LoadingLogo::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<LoadingLogo>("LoadingLogo")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
