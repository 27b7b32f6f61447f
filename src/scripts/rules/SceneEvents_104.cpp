/*
 * Starts the board sheet, then keeps the "backTele" layer flickering by fading it to a new random
 * opacity at each timer tick.
 */
#include "scripts/rules/SceneEvents_104.h"

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "scripts/rules/BoardSheet.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void SceneEvents_104::init() {
    startBoardSheet();
    velmora::Script::runPeriodically(FLICKER_MS, [this](velmora::TimedTask&) {
        // Tested at each tick, so disabling the behaviour pauses the flicker without ending the
        // timer. A draw of 75 gives opacity 0.75.
        if (wrapper && wrapper->enabled)
            layers_.fade("backTele", velmora::Script::randomInt(50, 100) / 100.0, FLICKER_MS / 1000);
    });
}

const velmora::ClassRecord& SceneEvents_104::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_104>("SceneEvents_104").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
