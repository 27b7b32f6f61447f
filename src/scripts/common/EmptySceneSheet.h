#pragma once
// Event sheet of scene 100: it has no actions, the game data attaches it all the same.
#include "behavior/SceneScript.h"

namespace game {

class EmptySceneSheet : public velmora::SceneScript {
public:
    static const velmora::ClassRecord& record();
};

}  // namespace game
