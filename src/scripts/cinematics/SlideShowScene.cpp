/*
 * Sets the GamePlay game attribute to false as the scene starts, then shouts two sound events, so
 * whatever listens for them finds the attribute already changed.
 */
#include "scripts/cinematics/SlideShowScene.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

void SlideShowScene::init() {
    setGame("GamePlay", Value(false));
    shoutToScene("_customEvent_SoundDiapositive");
    shoutToScene(std::string("_customEvent_") + "SoundProjecteur");
}

const velmora::ClassRecord& SlideShowScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SlideShowScene>("SlideShowScene").base(SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
