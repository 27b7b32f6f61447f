#pragma once
// The logo of the loading screen: fades in and out, then leaves for the title; in the about scene it only fades in.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class LoadingLogo : public velmora::ActorScript {
public:
    explicit LoadingLogo(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
