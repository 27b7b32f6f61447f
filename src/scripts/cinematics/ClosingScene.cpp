/*
 * Asks the scene's Sound_Manager for a looping sound when the scene starts, and does nothing else.
 */
#include "scripts/cinematics/ClosingScene.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

void ClosingScene::init() {
    // Sound 616 on special 4 (channel 24), rising to 50 %.
    game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                     {velmora::Script::getSound(616), Value(4.0), Value(50.0)});
}

const velmora::ClassRecord& ClosingScene::record() {
    // Registered once, on the first call, with no fields or methods beyond those of the base
    // record.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<ClosingScene>("ClosingScene").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
