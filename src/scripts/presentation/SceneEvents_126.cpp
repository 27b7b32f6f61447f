/*
 * Asks the scene's Sound_Manager to loop a sound when the script starts, and registers the
 * script's class.
 */
#include "scripts/presentation/SceneEvents_126.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

void SceneEvents_126::init() {
    // Sound 616 on special 4 (channel 24), rising to 50 %.
    game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                     {velmora::Script::getSound(616), Value(4.0), Value(50.0)});
}

const velmora::ClassRecord& SceneEvents_126::record() {
    // The static reference makes registration run once; later calls return the same record.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_126>("SceneEvents_126").base(velmora::SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
