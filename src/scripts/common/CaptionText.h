#pragma once
// The caption text actor (board intro text, cinematic captions): one fixed style.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class CaptionText : public velmora::ActorScript {
public:
    static constexpr int FONT = 439;
    static constexpr int WRAP_WIDTH = 140;

    explicit CaptionText(velmora::ActorBase* actor);

    void init() override;
    void _customBlock_SetText(const std::string& text);
    void _customBlock_FadeTextOut();
    void _customBlock_Die();
    void _customBlock_ScoreMode();

    static const velmora::ClassRecord& record();
};

}  // namespace game
