#pragma once
// Event sheet of actor type 2: one text attribute and no actions.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class CardSheet : public velmora::ActorScript {
public:
    explicit CardSheet(velmora::ActorBase* actor) : ActorScript(actor) {}
    std::string _TextValue = "Hello!";
    static const velmora::ClassRecord& record();
};

}  // namespace game
