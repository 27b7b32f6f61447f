/*
 * A scene script with no start-up steps of its own: init() only calls startBoardSheet(), and
 * record() registers the class once.
 */
#include "scripts/rules/SceneEvents_123.h"

#include "scripts/rules/BoardSheet.h"
#include "utils/ClassInfo.h"

namespace game {

void SceneEvents_123::init() { startBoardSheet(); }

const velmora::ClassRecord& SceneEvents_123::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_123>("SceneEvents_123").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
