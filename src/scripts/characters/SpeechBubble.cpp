#include "scripts/characters/SpeechBubble.h"

#include "behavior/Script.h"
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

void Self::init() {
    // A revived bubble starts closed and invisible from its first frame.
    closing_ = false;
    _textActor.reset();
    if (auto* self = actorOf(actor)) self->growTo(0, 0, 0);
}

void Self::setText(const std::string& text) {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    Script::runLater(50, [self](TimedTask&) { self->growTo(1, 1, 0.2, Easing::backOut); }, self);
    Script::runLater(250, [this, self, text](TimedTask&) {
        if (closing_) return;
        // Just inside the body, whichever side its tail takes.
        const double left = self->getX() + SpeechBubblePlacement::bodyLeftOf(self->getAnimation()) + 6;
        velmora::Actor* label = Script::createRecycledActor(actorTypeValue(TEXT_ACTOR_TYPE), left,
                                                            self->getY() + SpeechBubblePlacement::BODY_TOP + 4, 0);
        _textActor = ActorHandle(label);
        say(_textActor, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(TEXT_STYLE), Value(text)});
    }, self);
}

void Self::killSelf() {
    velmora::Actor* self = actorOf(actor);
    if (!self || closing_) return;
    // A bubble closed before its text arrived never shows that text.
    closing_ = true;
    say(_textActor, "TextHelp_Code", "_customBlock_KillSelf");
    self->growTo(0, 0, 0.2, Easing::backIn);
    Script::runLater(250, [self](TimedTask&) { Script::recycleActor(self); }, self);
}

const velmora::ClassRecord& Self::record() {
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("SpeechBubble")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_textActor", [](Self& s) { return s._textActor.value(); },
                      [](Self& s, const Value& v) { s._textActor = ActorHandle::of(v); }, "textActor")
            .rawMethod("_customBlock_SetText",
                       [](Self& s, Args a) {
                           s.setText(a.empty() ? std::string() : velmora::ValueConvert<std::string>::from(a[0]));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_KillSelf",
                       [](Self& s, Args) {
                           s.killSelf();
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
