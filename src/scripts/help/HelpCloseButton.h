#pragma once
// The close button of a help page: a click closes the page (the page itself
// refuses while it slides) with the closing sound.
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
