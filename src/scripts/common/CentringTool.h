#pragma once
// A scene behaviour holding one tool block: centre an actor where its top-left corner was.
#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace game {

class CentringTool : public velmora::SceneScript {
public:
    void _customBlock_GlobalCenterActor(const velmora::Value& actor);
    static const velmora::ClassRecord& record();
};

}  // namespace game
