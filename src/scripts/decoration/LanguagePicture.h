#pragma once
// A picture that depends on the language: "english" or "french".
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class LanguagePicture : public velmora::ActorScript {
public:
    explicit LanguagePicture(velmora::ActorBase* actor) : ActorScript(actor) {}
    void init() override;
    // 0: "english", 1: "french", anything else: no change.
    void _customBlock_SetLangage(double language);
    static const velmora::ClassRecord& record();
};

}  // namespace game
