/*
 * Runs one speech bubble from its pop-in to its recycling, with two separate text actors: the
 * words and the sign asking for a click. The blocks setText, waitForClick and killSelf drive it,
 * and closing_ ties them together: once killSelf sets it, a pending text step and later sign
 * requests do nothing. Both text actors are steered by messages to their own script, and are told
 * to go before the bubble shrinks.
 */
#include "scripts/characters/SpeechBubble.h"

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "scripts/characters/SpeechBubblePlacement.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Args;
using velmora::ClassInfo;
using velmora::Easing;
using velmora::Script;
using velmora::TimedTask;
using Self = SpeechBubble;

namespace {
// Between the sign and the body's rim.
constexpr double SIGN_MARGIN = 6;
}  // namespace

void Self::init() {
    // A revived bubble starts closed and invisible from its first frame.
    closing_ = false;
    _textActor.reset();
    // waitForClick takes a filled handle to mean that the sign is already up, so one left from an
    // earlier use could keep the new sign away.
    _signActor.reset();
    if (auto* self = actorOf(actor)) self->growTo(0, 0, 0);
}

// Works in two timed steps. The bubble starts to grow at 50 ms and takes 200 ms, so it reaches
// full size at 250 ms, just when the words are created.
void Self::setText(const std::string& text) {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    Script::runLater(50, [self](TimedTask&) { self->growTo(1, 1, 0.2, Easing::backOut); }, self);
    Script::runLater(250, [this, self, text](TimedTask&) {
        if (closing_) return;
        // Just inside the body, whichever side its tail takes.
        const double left = self->getX() + SpeechBubblePlacement::bodyLeftOf(self->getAnimation()) + 6;
        // The animation is read as this step fires, not when setText is called, so a tail side
        // chosen in between still places the words correctly.
        velmora::Actor* label = Script::createRecycledActor(actorTypeValue(TEXT_ACTOR_TYPE), left,
                                                            self->getY() + SpeechBubblePlacement::BODY_TOP + 4, 0);
        _textActor = ActorHandle(label);
        say(_textActor, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(TEXT_STYLE), Value(text)});
    }, self);
}

void Self::waitForClick() {
    velmora::Actor* self = actorOf(actor);
    // A repeated call while the sign is up changes nothing, so there is one sign at a time.
    if (!self || closing_ || _signActor) return;
    // A player who waits for the game would otherwise wait on a finished
    // board for good: the bubble closes only at the player's next press.
    velmora::Actor* sign = Script::createRecycledActor(actorTypeValue(TEXT_ACTOR_TYPE), self->getX(), self->getY(), 0);
    _signActor = ActorHandle(sign);
    say(_signActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(SIGN_STYLE), Value(inLanguage("Click to go on", "Cliquez pour continuer"))});
    // The sign's size is known only after its text is set, so it is created at the bubble's
    // position and moved afterwards. Without a label there is nothing to measure, and it stays
    // there without a glow.
    if (!sign || !sign->label) return;
    // In the body's lower right corner, below the words.
    const double width = sign->label->layoutWidth() / velmora::Engine::SCALE;
    const double height = sign->label->layoutHeight() / velmora::Engine::SCALE;
    // The sign is aligned by its right edge. If the body were 200 wide and the sign 80, the edge
    // would lie 194 from the body's left and the sign would start at 114.
    const double right = self->getX() + SpeechBubblePlacement::bodyLeftOf(self->getAnimation()) +
                         SpeechBubblePlacement::BODY_WIDTH - SIGN_MARGIN;
    sign->setX(right - width);
    sign->setY(self->getY() + SpeechBubblePlacement::BODY_BOTTOM - SIGN_MARGIN - height);
    say(_signActor, "TextHelp_Code", "_customBlock_GlowText");
}

void Self::killSelf() {
    velmora::Actor* self = actorOf(actor);
    // The closing_ test makes a second call harmless: the bubble is not shrunk or scheduled for
    // recycling twice.
    if (!self || closing_) return;
    // A bubble closed before its text arrived never shows that text.
    closing_ = true;
    say(_textActor, "TextHelp_Code", "_customBlock_KillSelf");
    say(_signActor, "TextHelp_Code", "_customBlock_KillSelf");
    _signActor.reset();
    self->growTo(0, 0, 0.2, Easing::backIn);
    // The shrinking takes 200 ms, so the actor is recycled 50 ms after it has vanished; recycling
    // earlier would cut the animation short.
    Script::runLater(250, [self](TimedTask&) { Script::recycleActor(self); }, self);
}

const velmora::ClassRecord& Self::record() {
    // Scripts can reach the actor of the words through a property; the sign's handle is not
    // exposed.
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("SpeechBubble")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_textActor", [](Self& s) { return s._textActor.value(); },
                      [](Self& s, const Value& v) { s._textActor = ActorHandle::of(v); }, "textActor")
            .rawMethod("_customBlock_SetText",
                       [](Self& s, Args a) {
                           // A call without arguments gives an empty text; otherwise the first
                           // argument is converted to a string.
                           s.setText(a.empty() ? std::string() : velmora::ValueConvert<std::string>::from(a[0]));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_KillSelf",
                       [](Self& s, Args) {
                           s.killSelf();
                           return Value();
                       })
            .rawMethod("_customBlock_WaitForClick",
                       [](Self& s, Args) {
                           s.waitForClick();
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
