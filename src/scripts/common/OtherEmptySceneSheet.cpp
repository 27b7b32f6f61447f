/*
 * Registers a scene script class under the SceneScript record.
 */
#include "scripts/common/OtherEmptySceneSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& OtherEmptySceneSheet::record() {
    // The static reference makes registration run once, on the first call.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<OtherEmptySceneSheet>("OtherEmptySceneSheet").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
