#pragma once
// Closing scene: starts its music loop through the sound manager.
#include "behavior/SceneScript.h"

namespace game {

class ClosingScene : public velmora::SceneScript {
public:
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
