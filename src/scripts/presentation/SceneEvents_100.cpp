/*
 * Registers SceneEvents_100 under its class name, with SceneScript's record as base, when record()
 * is first called.
 */
#include "scripts/presentation/SceneEvents_100.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& SceneEvents_100::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_100>("SceneEvents_100").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
