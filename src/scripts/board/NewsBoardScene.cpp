/*
 * Runs the shared board start, then sets a repeating task that moves one layer's opacity while the
 * behaviour is enabled.
 */
#include "scripts/board/NewsBoardScene.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "scripts/board/BoardSheet.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void NewsBoardScene::init() {
    startBoardSheet();
    velmora::Script::runPeriodically(FLICKER_MS, [this](velmora::TimedTask&) {
        // Each fade lasts 1000 / 1000 = 1 second, the whole period; a draw of 75 gives 0.75.
        if (wrapper && wrapper->enabled)
            layers_.fade("backTele", velmora::Script::randomInt(50, 100) / 100.0, FLICKER_MS / 1000);
    });
}

const velmora::ClassRecord& NewsBoardScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<NewsBoardScene>("NewsBoardScene").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
