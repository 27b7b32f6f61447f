#pragma once
// An actor with its own music loop that comes forward while the pointer is
// over it, the scene's main loop (special 1) stepping back meanwhile.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class HoverMusic : public velmora::ActorScript {
public:
    explicit HoverMusic(velmora::ActorBase* actor) : ActorScript(actor) {}

    velmora::Value _Music;  // the sound resource of the loop
    double _SpecialChannel = 1;

    void init() override;
    static const velmora::ClassRecord& record();
};

}  // namespace game
