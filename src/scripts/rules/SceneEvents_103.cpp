/*
 * Leaves the scene's whole start to startBoardSheet() and registers the class as a scene script on
 * the first record() call.
 */
#include "scripts/rules/SceneEvents_103.h"

#include "scripts/rules/BoardSheet.h"
#include "utils/ClassInfo.h"

namespace game {

void SceneEvents_103::init() { startBoardSheet(); }

const velmora::ClassRecord& SceneEvents_103::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_103>("SceneEvents_103").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
