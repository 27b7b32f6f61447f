#pragma once
// Character_Bulle: the speech bubble a card of the bubble pair shows. It
// pops open, holds its text through a text actor, and pops closed.
#include <string>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class SpeechBubble : public velmora::ActorScript {
public:
    explicit SpeechBubble(velmora::ActorBase* actor) : ActorScript(actor) {}

    ActorHandle _textActor;

    void init() override;
    void setText(const std::string& text);
    void killSelf();

    // The text actor type and its text style inside the bubble.
    static constexpr int TEXT_ACTOR_TYPE = 537;
    static constexpr int TEXT_STYLE = 8;

    static const velmora::ClassRecord& record();

private:
    bool closing_ = false;
};

}  // namespace game
