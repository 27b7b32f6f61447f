/*
 * Turns an actor into a text label that other scripts drive by name. init creates the label and
 * gives it font, alignment and wrap width; after that its text can be replaced, faded out or put
 * into score mode. _customBlock_Die ends it: the actor fades, then the label is destroyed and the
 * actor recycled.
 */
#include "scripts/common/CaptionText.h"

#include "engine/Labels.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Labels;

CaptionText::CaptionText(velmora::ActorBase* actor) : ActorScript(actor) {}

void CaptionText::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    Labels::create(self);
    Labels::setFont(self, ScriptHelpers::font(FONT));
    Labels::setAlignment(self, 3);
    Labels::enableTextWrap(self, WRAP_WIDTH);
}

// Each new text also brings the actor to the front, so a caption covered by another actor shows
// again. The opacity is not touched here.
void CaptionText::_customBlock_SetText(const std::string& text) {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self) return;
    self->bringToFront();
    Labels::setText(self, text);
}

void CaptionText::_customBlock_FadeTextOut() {
    if (velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this))) self->fadeTo(0, 1, ScriptHelpers::linear());
}

void CaptionText::_customBlock_Die() {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self) return;
    self->fadeTo(0, 0.5, ScriptHelpers::linear());
    ActorHandle handle(self);
    // The 600 ms delay lets the 0.5 s fade finish first. The handle answers null once the actor
    // has been recycled, so a second call to this method cannot recycle it twice.
    velmora::Script::runLater(
        600,
        [handle](velmora::TimedTask&) {
            velmora::Actor* a = handle.get();
            if (!a) return;
            // The label goes first, because a recycled actor may be given out again for another
            // use.
            Labels::destroy(a);
            velmora::Script::recycleActor(a);
        },
        self);
}

void CaptionText::_customBlock_ScoreMode() {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self) return;
    // Replaces the font chosen in init; the wrap width stays as it was.
    Labels::setFont(self, ScriptHelpers::font(165));
    self->moveTo(502, 100, 0, ScriptHelpers::linear());
}

const velmora::ClassRecord& CaptionText::record() {
    using T = CaptionText;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("CaptionText")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .rawMethod(
                                                   "_customBlock_SetText",
                                                   [](T& s, velmora::Args a) {
                                                       std::string t;
                                                       // A missing or null argument becomes an empty text,
                                                       // and a value that is not a string is converted with
                                                       // toString.
                                                       if (!a.empty() && !a[0].isNull())
                                                           t = a[0].isString() ? a[0].asString() : a[0].toString();
                                                       s._customBlock_SetText(t);
                                                       return velmora::Value();
                                                   },
                                                   1)
                                               .method("_customBlock_FadeTextOut", &T::_customBlock_FadeTextOut)
                                               .method("_customBlock_Die", &T::_customBlock_Die)
                                               .method("_customBlock_ScoreMode", &T::_customBlock_ScoreMode)
                                               .registerClass();
    return r;
}

}  // namespace game
