#pragma once
// The click of a help page's arrow: pages forward or back, with the slide
// sound, or refuses with the refusal sound while the arrow is dimmed or the
// page is still sliding.
#include "behavior/ActorScript.h"
#include "utils/ClassRecord.h"

namespace game {

class HelpArrow : public velmora::ActorScript {
public:
    explicit HelpArrow(velmora::ActorBase* actor) : ActorScript(actor) {}

    bool _MoveForward = false;

    void init() override;

    static const velmora::ClassRecord& record();

private:
    void press();
};

}  // namespace game
