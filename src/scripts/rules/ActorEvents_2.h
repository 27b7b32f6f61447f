#pragma once
// The event sheet of the home card type: it holds one text and does nothing
// with it.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class ActorEvents_2 : public velmora::ActorScript {
public:
    explicit ActorEvents_2(velmora::ActorBase* actor) : ActorScript(actor) {}

    std::string _TextValue = "Hello !";

    static const velmora::ClassRecord& record();
};

}  // namespace game
