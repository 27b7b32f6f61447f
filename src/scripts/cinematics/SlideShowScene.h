#pragma once
// The event sheet of the slide show scene: announces its slide and projector sounds.
#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace game {

class SlideShowScene : public velmora::SceneScript {
public:
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
