/*
 * Sets the GamePlay attribute to false on start, then shouts two sound events to the scene, and
 * registers the script's class.
 */
#include "scripts/presentation/SceneEvents_2.h"

#include "scripts/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

void SceneEvents_2::init() {
    setGame("GamePlay", Value(false));
    shoutToScene("_customEvent_SoundDiapositive");
    // The joined name is "_customEvent_SoundProjecteur".
    shoutToScene(std::string("_customEvent_") + "SoundProjecteur");
}

const velmora::ClassRecord& SceneEvents_2::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_2>("SceneEvents_2").base(SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
