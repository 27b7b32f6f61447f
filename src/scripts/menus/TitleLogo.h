#pragma once
// The title's logo: pops in, then pulses.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class TitleLogo : public velmora::ActorScript {
public:
    explicit TitleLogo(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
