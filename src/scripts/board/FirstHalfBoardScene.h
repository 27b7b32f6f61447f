#pragma once
// The event sheet of the board scenes of one look: the common board start only.
#include "behavior/SceneScript.h"

namespace game {

class FirstHalfBoardScene : public velmora::SceneScript {
public:
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
