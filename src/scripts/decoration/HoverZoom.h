#pragma once
// Zooms in a little while the pointer is over the actor.
#include "behavior/ActorScript.h"

namespace game {

class HoverZoom : public velmora::ActorScript {
public:
    explicit HoverZoom(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
