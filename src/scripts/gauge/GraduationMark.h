#pragma once
// Fade-in over one second (the graduation marks of the gauge).
#include "behavior/ActorScript.h"

namespace game {

class GraduationMark : public velmora::ActorScript {
public:
    explicit GraduationMark(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
