#pragma once
// One of the title's two language flags: pressing the other language's flag switches to it.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class LanguageFlag : public velmora::ActorScript {
public:
    explicit LanguageFlag(velmora::ActorBase* actor) : ActorScript(actor) {}
    bool _Activated = false;
    double _Langage = 0;
    void init() override;
    void _customBlock_LookActivated();
    void _customBlock_LookDesactivated();
    static const velmora::ClassRecord& record();
};

}  // namespace game
