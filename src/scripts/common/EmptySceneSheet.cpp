/*
 * Registers a scene behaviour that adds nothing to SceneScript beyond its own class name.
 */
#include "scripts/common/EmptySceneSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& EmptySceneSheet::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<EmptySceneSheet>("EmptySceneSheet").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
