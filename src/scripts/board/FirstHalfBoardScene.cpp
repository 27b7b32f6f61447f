/*
 * Runs the shared board start when the scene script initialises, and describes the class to the
 * registry.
 */
#include "scripts/board/FirstHalfBoardScene.h"

#include "scripts/board/BoardSheet.h"
#include "utils/ClassInfo.h"

namespace game {

void FirstHalfBoardScene::init() { startBoardSheet(); }

const velmora::ClassRecord& FirstHalfBoardScene::record() {
    // Static, so registration runs once, on the first call.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<FirstHalfBoardScene>("FirstHalfBoardScene").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
