/*
 * Hands its whole start to the shared board sheet and adds no behaviour of its own beyond a class
 * record under its name.
 */
#include "scripts/board/SecondHalfBoardScene.h"

#include "scripts/board/BoardSheet.h"
#include "utils/ClassInfo.h"

namespace game {

void SecondHalfBoardScene::init() { startBoardSheet(); }

const velmora::ClassRecord& SecondHalfBoardScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SecondHalfBoardScene>("SecondHalfBoardScene").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
