#pragma once
// A help page's sketch: it comes to the top of its layer at full size while
// the mouse is over it and goes back to the page's 65 % when the mouse leaves.
#include "behavior/ActorScript.h"
#include "utils/ClassRecord.h"

namespace game {

class HelpSketch : public velmora::ActorScript {
public:
    explicit HelpSketch(velmora::ActorBase* actor) : ActorScript(actor) {}

    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
