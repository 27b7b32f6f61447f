#pragma once
// SceneScript: the base of the scene's behaviour classes. An empty
// SceneScript also stands in for a behaviour that could not start: it
// answers every message with nothing.
#include "behavior/Script.h"

namespace velmora {

class SceneScript : public Script {
public:
    SceneScript() = default;

    static const ClassRecord& record();
};

}  // namespace velmora
