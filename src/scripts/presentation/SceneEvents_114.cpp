/*
 * Registers SceneEvents_114 under its class name as a child of SceneScript, when record() is first
 * called.
 */
#include "scripts/presentation/SceneEvents_114.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& SceneEvents_114::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_114>("SceneEvents_114").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
