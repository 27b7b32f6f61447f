#pragma once
// Pop-in: the actor appears from nothing in 0.2 s.
#include "behavior/ActorScript.h"

namespace game {

class PopIn : public velmora::ActorScript {
public:
    explicit PopIn(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
