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
    // The sign in the body's lower right corner that the bubble waits for a click.
    ActorHandle _signActor;

    void init() override;
    void setText(const std::string& text);
    void killSelf();
    // The card waits for the player's next press to close the bubble: the
    // bubble says so ("Click to go on"), its sign pulsing until it closes.
    void waitForClick();

    // The text actor type and its text style inside the bubble.
    static constexpr int TEXT_ACTOR_TYPE = 537;
    static constexpr int TEXT_STYLE = 8;
    static constexpr int SIGN_STYLE = 20;

    static const velmora::ClassRecord& record();

private:
    bool closing_ = false;
};

}  // namespace game
