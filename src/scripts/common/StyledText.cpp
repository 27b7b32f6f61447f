#include "scripts/common/StyledText.h"

#include "engine/Labels.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Labels;

namespace {

constexpr int LEFT = 1;
constexpr int CENTRED = 3;

const std::array<StyledText::TextType, StyledText::TEXT_TYPES> TYPES = {{
    {549, CENTRED, 540},        // 0 help page title
    {540, CENTRED, 492},        // 1 help page flavour text (within the page's border)
    {541, LEFT, std::nullopt},  // 2 help sketch title
    {542, LEFT, 250},           // 3 help sketch text
    {539, CENTRED, 540},        // 4 help "?" placeholder
    {165, CENTRED, 384},        // 5 end-of-level texts
    {483, LEFT, std::nullopt},  // 6 virus name (fades in)
    {439, LEFT, std::nullopt},  // 7 small lines: version, notices
    {664, LEFT, 208},           // 8 speech bubble
    {690, LEFT, std::nullopt},  // 9 red token count
    {750, CENTRED, 248},        // 10 banner heading
    {439, CENTRED, 248},        // 11 banner level title
    {735, LEFT, 400},           // 12 quote date
    {734, LEFT, 400},           // 13 quote title
    {664, LEFT, 400},           // 14 quote text
    {780, CENTRED, 640},        // 15 title card title
    {165, CENTRED, 640},        // 16 title card date
    {439, CENTRED, 384},        // 17
    {165, CENTRED, 96},         // 18 gauge texts
    {439, CENTRED, 96},         // 19 gauge texts
    {4790, LEFT, std::nullopt}, // 20 a speech bubble's sign that it waits for a click
}};

// The type that fades its text in.
constexpr int FADE_IN_TYPE = 6;

// A text argument: texts as they are, numbers in their text form, nothing as "".
std::string textArg(velmora::Args args, std::size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::string();
    return args[i].isString() ? args[i].asString() : args[i].toString();
}

double numArg(velmora::Args args, std::size_t i) { return i < args.size() ? num(args[i]) : 0.0; }

}  // namespace

std::optional<StyledText::TextType> StyledText::textType(double type) {
    for (int k = 0; k < TEXT_TYPES; ++k)
        if (type == k) return TYPES[std::size_t(k)];
    return std::nullopt;
}

StyledText::StyledText(velmora::ActorBase* actor) : ActorScript(actor) {}

void StyledText::init() { Labels::create(ScriptHelpers::actorOf(*this)); }

void StyledText::_customBlock_SetTypeAndText(double type, const std::string& text) {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    if (std::optional<TextType> style = textType(type)) {
        const bool fadeIn = type == FADE_IN_TYPE;
        if (fadeIn) self->setAlpha(0);
        Labels::setFont(self, ScriptHelpers::font(style->fontID));
        Labels::setAlignment(self, style->alignment);
        if (fadeIn) self->fadeTo(1, 0.5, ScriptHelpers::linear());
        if (style->wrapWidth) Labels::enableTextWrap(self, *style->wrapWidth);
    }
    Labels::setText(self, text);
}

void StyledText::_customBlock_SetText(const std::string& text) {
    Labels::setText(ScriptHelpers::actorOf(*this), text);
}

void StyledText::_customBlock_GlowText() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // One dip: down to 0.7, and back up to 1 a second later. The tasks are
    // bound to the actor, so the pulse ends when it is recycled.
    auto dip = [](velmora::Actor* actor) {
        actor->fadeTo(0.7, 0.95, ScriptHelpers::linear());
        ActorHandle handle(actor);
        velmora::Script::runLater(
            1000,
            [handle](velmora::TimedTask&) {
                if (velmora::Actor* a = handle.get()) a->fadeTo(1, 0.95, ScriptHelpers::linear());
            },
            actor);
    };
    dip(self);
    ActorHandle handle(self);
    velmora::Script::runPeriodically(
        3000,
        [handle, dip](velmora::TimedTask&) {
            if (velmora::Actor* a = handle.get()) dip(a);
        },
        self);
}

void StyledText::_customBlock_KillSelf() {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self) return;
    Labels::destroy(self);
    velmora::Script::recycleActor(self);
}

const velmora::ClassRecord& StyledText::record() {
    using T = StyledText;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("StyledText")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .rawMethod(
                                                   "_customBlock_SetTypeAndText",
                                                   [](T& s, velmora::Args a) {
                                                       s._customBlock_SetTypeAndText(numArg(a, 0), textArg(a, 1));
                                                       return velmora::Value();
                                                   },
                                                   2)
                                               .rawMethod(
                                                   "_customBlock_SetText",
                                                   [](T& s, velmora::Args a) {
                                                       s._customBlock_SetText(textArg(a, 0));
                                                       return velmora::Value();
                                                   },
                                                   1)
                                               .rawMethod("_customBlock_GlowText",
                                                          [](T& s, velmora::Args) {
                                                              s._customBlock_GlowText();
                                                              return velmora::Value();
                                                          })
                                               .rawMethod("_customBlock_KillSelf",
                                                          [](T& s, velmora::Args) {
                                                              s._customBlock_KillSelf();
                                                              return velmora::Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
