/*
 * Builds and opens the address that shares a quote on one of two networks. ShowShareAchievement
 * copies the quote's texts from the Achievment_Text behavior and makes the button active; a press
 * granted by PressArbiter then runs the builder chosen by _Media. Both builders join encoded
 * parts, keep the result in _sharedURL and pass it to openAddress. A show must come before a
 * press, since the builders read the copied texts and _LevelNumber.
 */
#include "scripts/quotes/QuoteShareButton.h"

#include "scripts/common/PressArbiter.h"

#include <cmath>

#include "models/actor/Actor.h"
#include "scripts/common/ActorField.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/quotes/ShareText.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {

constexpr const char* QUOTES = "Achievment_Text";
// Already percent-encoded, so these two are joined to the texts after urlPart has run and never
// passed through it.
const char* const LINE = "%0A";
const char* const QUOTE_MARK = "%22";

// A level number as the texts show it: whole numbers without a decimal part.
std::string levelText(double level) { return Value(level).toString(); }

}  // namespace

void QuoteShareButton::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    PressArbiter::enlist(self, [this] { return behaviorEnabled(*this) && _IsActive ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE; });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this)) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        if (state == 1) me->growTo(1.1, 1.1, 0.1);
        else if (state == -1) me->growTo(1.0, 1.0, 0.1);
        else if (state == 3 && _IsActive && PressArbiter::mine(me)) {
            PressArbiter::acted();
            // With any _Media other than 0 or 1 the press is still taken, but no address opens.
            if (_Media == 0) SetLinkToFacebook();
            else if (_Media == 1) SetLinkToTwitter();
        }
    });
}

void QuoteShareButton::ShowShareAchievement(double level) {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    self->enableActorDrawing();
    _LevelNumber = level;
    const ValueList lv{Value(level)};
    // The texts are copied now and reused at the press; only the date is asked for later, by the
    // builders, from _LevelNumber.
    _title = text(say(self, QUOTES, "_customBlock_GetTitle", lv));
    _text = text(say(self, QUOTES, "_customBlock_GetText", lv));
    _autor = text(say(self, QUOTES, "_customBlock_GetAutor", lv));
    _mediaLink = text(say(self, QUOTES, "_customBlock_GetLink", lv));
    _IsActive = true;
}

void QuoteShareButton::HideShareAchievement() {
    if (velmora::Actor* self = actorOf(actor)) self->disableActorDrawing();
    _sharedURL.clear();
    // The copied texts stay in place until the next show; this flag is what keeps a press from
    // sharing them.
    _IsActive = false;
}

// Every text is encoded once, as one part of the address; the line breaks
// and quotation marks between them are written already encoded.
void QuoteShareButton::SetLinkToFacebook() {
    velmora::Actor* self = actorOf(actor);
    const ValueList lv{Value(_LevelNumber)};
    velmora::ListPtr scores = gameList("ScorePerLevel");
    std::string score = "null";
    // The range is tested on the double, before the cast to an index, as casting a negative number
    // would be undefined. With 37 scores, level 36 reads the last one and level 37 keeps "null".
    if (_LevelNumber >= 0 && _LevelNumber < static_cast<double>(scores->size()))
        score = (*scores)[static_cast<std::size_t>(_LevelNumber)].toString();

    // The game's own address goes with the quote when it has one; an empty
    // one is left out rather than sent as a parameter without a value.
    _TemptExt = std::string(FIRST_NETWORK) + (_Site.empty() ? "" : "u=" + urlPart(_Site) + "&") + "quote=";
    // Level 5 with a score of 1200 gives "lvl 5 - 1200pt - Unlocked ", encoded, followed by the
    // title in quotation marks.
    _TemptExt += urlPart("lvl " + levelText(_LevelNumber) + " - " + score + "pt - Unlocked ") + QUOTE_MARK;
    _TemptExt += upperUrlPart(_title) + QUOTE_MARK + LINE + LINE;
    _TemptExt += MakeTextUrlCompatible(text(say(self, QUOTES, "_customBlock_GetDateAndCount", lv)));
    _TemptExt += LINE + MakeTextUrlCompatible(_text);
    // The line break goes with the author, so a quote without one leaves no empty line here.
    if (!_autor.empty()) _TemptExt += LINE + MakeTextUrlCompatible(_autor);
    _TemptExt += LINE;
    if (!_mediaLink.empty()) _TemptExt += urlPart("Media: ") + MakeTextUrlCompatible(_mediaLink) + LINE;
    // Together with the break above, this leaves one blank line before the end words, whether or
    // not a media line stands between them.
    _TemptExt += LINE;
    _TemptExt += MakeTextUrlCompatible(inLanguage(_EndWordEN, _EndWordFR));
    _sharedURL = _TemptExt;
    openAddress(_sharedURL, "ShareAchievement_Code");
}

void QuoteShareButton::SetLinkToTwitter() {
    velmora::Actor* self = actorOf(actor);
    const std::string date = text(say(self, QUOTES, "_customBlock_GetDateFR", {Value(_LevelNumber)}));
    _sharedURL = SECOND_NETWORK;
    _TemptExt = urlPart("Lvl " + levelText(_LevelNumber) + " - ") + QUOTE_MARK + upperUrlPart(_title) +
                QUOTE_MARK + LINE;
    // Unlike the other builder, this one writes the break before the author even when _autor is
    // empty.
    _TemptExt += urlPart(date + " - " + _text) + LINE + urlPart(_autor);
    _sharedURL += _TemptExt + LINE;
    if (!_mediaLink.empty()) _sharedURL += MakeTextUrlCompatible(_mediaLink) + LINE;
    _sharedURL += LINE;
    _sharedURL += MakeTextUrlCompatible(inLanguage(_EndWordTwitterEN, _EndWordTwitterFR));
    _sharedURL += LINE;
    // "&url=" stays unencoded because it starts a new parameter; encoded, it would become part of
    // the message. It must therefore follow the whole text.
    if (!_Site.empty()) _sharedURL += "&url=" + urlPart(_Site);
    openAddress(_sharedURL, "ShareAchievement_Code");
}

std::string QuoteShareButton::MakeTextUrlCompatible(const std::string& stored) {
    // Each call overwrites _TempTextUrl, so the field holds just the last text encoded; the
    // builders use the returned string.
    _TempTextUrl = urlPart(stored);
    return _TempTextUrl;
}

std::string QuoteShareButton::ShortenText(const std::string& text, double maximum) {
    // Lengths are in bytes. A text that fits comes back unchanged, and so does any text when the
    // maximum is 3 or less, which leaves no room beyond the dots.
    if (!(static_cast<double>(text.size()) > maximum && maximum > 3)) return text;
    // The first (maximum - 4) characters, worked out before any unsigned
    // arithmetic: a maximum between 3 and 4 keeps none (in unsigned numbers
    // it wrapped round and kept the whole text, then added the dots).
    const double keep = std::floor(maximum - 4);
    // Ten letters "abcdefghij" with a maximum of 8 keep 4 and give "abcd...", 7 long, one under
    // the maximum.
    return text.substr(0, keep > 0 ? static_cast<std::size_t>(keep) : 0) + "...";
}

const velmora::ClassRecord& QuoteShareButton::record() {
    using T = QuoteShareButton;
    // Wraps a method without arguments in the form rawMethod takes. The pointer fn is captured by
    // value, because the returned lambda outlives this call's parameter.
    auto none = [](void (T::*fn)()) {
        return [fn](T& self, velmora::Args) {
            (self.*fn)();
            return Value();
        };
    };
    // The block names are what other scripts call: QuotePanel uses the Show name with its double
    // underscore and the Hide name with a single one, so a renamed block must change there too.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("QuoteShareButton")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_IsActive", &T::_IsActive, "IsActive")
            .field("_sharedURL", &T::_sharedURL, "sharedURL")
            .field("_TemptExt", &T::_TemptExt, "TemptExt")
            .field("_Media", &T::_Media, "Media")
            .field("_Site", &T::_Site, "Site")
            .field("_TempTextUrl", &T::_TempTextUrl, "TempTextUrl")
            .field("_title", &T::_title)
            .field("_text", &T::_text)
            .field("_autor", &T::_autor)
            .field("_mediaLink", &T::_mediaLink)
            .field("_LevelNumber", &T::_LevelNumber)
            .field("_EndWordEN", &T::_EndWordEN, "EndWord_EN")
            .field("_EndWordFR", &T::_EndWordFR, "EndWord_FR")
            .field("_EndWordTwitterEN", &T::_EndWordTwitterEN, "EndWordTwitter_EN")
            .field("_EndWordTwitterFR", &T::_EndWordTwitterFR, "EndWordTwitter_FR")
            .rawMethod("_customBlock__ShowShareAchievement",
                       [](T& self, velmora::Args args) {
                           self.ShowShareAchievement(numArg(args));
                           return Value();
                       },
                       1)
            .rawMethod("_customBlock_HideShareAchievement", none(&T::HideShareAchievement))
            .rawMethod("_customBlock_SetLinkToFacebook", none(&T::SetLinkToFacebook))
            .rawMethod("_customBlock_SetLinkToTwitter", none(&T::SetLinkToTwitter))
            .rawMethod("_customBlock_MakeTextUrlCompatible",
                       [](T& self, velmora::Args args) {
                           return Value(self.MakeTextUrlCompatible(args.empty() ? std::string() : text(args[0])));
                       },
                       1)
            .rawMethod("_customBlock_ShortenText",
                       [](T&, velmora::Args args) {
                           // ShortenText is static, so the instance is not needed.
                           return Value(ShortenText(args.empty() ? std::string() : text(args[0]), numArg(args, 1)));
                       },
                       2)
            .registerClass();
    return r;
}

}  // namespace game
