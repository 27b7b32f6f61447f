#pragma once
// The close button of a help page: a click closes the page with the closing
// sound; while the page slides the page refuses to close, the sound playing
// all the same.
#include "behavior/ActorScript.h"
#include "utils/ClassRecord.h"

namespace game {

class HelpCloseButton : public velmora::ActorScript {
public:
    explicit HelpCloseButton(velmora::ActorBase* actor) : ActorScript(actor) {}

    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
