#include "scripts/quotes/QuotePanel.h"

#include <cmath>

#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/common/ActorField.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {

constexpr int TEXT = 537, LINK = 760, SHARE_FIRST = 837, SHARE_SECOND = 839;
constexpr const char* QUOTES = "Achievment_Text";

void place(const ActorHandle& handle, double x, double y) {
    if (velmora::Actor* a = handle.get()) a->moveTo(x, y, 0);
}

}  // namespace

void QuotePanel::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    _CreationlDelay = true;
    velmora::Script::runLater(250, [this](velmora::TimedTask&) { _CreationlDelay = false; }, self);

    const double x = self->getX(), y = self->getY();
    _ActorDate = ActorHandle(createOnLayer(TEXT, x + _TextX, y + _DateY, "achievment"));
    _ActorTitle = ActorHandle(createOnLayer(TEXT, x + _TextX, y + _TitleY, "achievment"));
    _ActorText = ActorHandle(createOnLayer(TEXT, x + _TextX, y + _TextY, "achievment"));
    _ActorLink = ActorHandle(createOnLayer(LINK, x + _LinkX, y + _TitleY + 4, "achievment"));
    _ShareFacebook = ActorHandle(createOnLayer(SHARE_FIRST, x + _LinkX - 27, y + _ShareY, "achievment"));
    _ShareTwitter = ActorHandle(createOnLayer(SHARE_SECOND, x + _LinkX, y + _ShareY, "achievment"));

    say(_ActorDate, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(12.0), Value("")});
    say(_ActorTitle, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(13.0), Value("")});
    say(_ActorText, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(14.0), Value("")});

    HideAchievment();

    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this)) return;
        if (state == 1 && _KeepShowing) {
            setGame("HelpShown", Value(true));
            _Inside = true;
        }
    });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this)) return;
        if (state == -1 && _Inside) {
            _Inside = false;
            HideAchievment();
        }
    });
}

namespace {
// The pointer within the panel's picture, in screen pixels (the level
// buttons under it may see the pointer's entry before the panel does).
bool pointerOn(const velmora::Actor& panel) {
    const double x = velmora::Script::getMouseX(), y = velmora::Script::getMouseY();
    return x >= panel.getScreenX() && x < panel.getScreenX() + panel.getWidth() &&
           y >= panel.getScreenY() && y < panel.getScreenY() + panel.getHeight();
}
}  // namespace

void QuotePanel::ShowAchievmentAt(double level, double y) {
    velmora::Actor* self = actorOf(actor);
    if (!self || _CreationlDelay) return;
    // Only the levels of the quote table have a quote: level 0 (the introduction board) has none.
    if (!(level >= 1 && level <= 37)) {
        platform::trace("Quote panel: level " + Value(level).toString() + " has no quote");
        return;
    }
    // The same quote at the same place, coming or shown: a hide asked since
    // (the pointer left its button and came back) is only taken back.
    if ((_Appearing || _KeepShowing) && level == _shownLevel && y == _shownY) {
        _showing = true;
        return;
    }
    // The pointer on the shown panel is over the panel, not over the level
    // buttons it covers: their entries leave the shown quote as it is.
    if (_KeepShowing && (_Inside || pointerOn(*self))) return;
    // Any other quote takes the panel over at once, whether it was hidden,
    // fading in or shown: within one step the pointer may enter the next
    // button before or after it leaves the last one, and the panel must end
    // showing the quote under the pointer, whole.
    clear();
    _Appearing = true;
    _showing = true;
    _shownLevel = level;
    _shownY = y;
    const int show = ++_shows;
    self->moveTo(_PosX, y, 0);
    place(_ActorDate, _PosX + _TextX, y + _DateY);
    place(_ActorTitle, _PosX + _TextX, y + _TitleY);
    place(_ActorText, _PosX + _TextX, y + _TextY);
    place(_ActorLink, _PosX + _LinkX, y + _TitleY + 4);
    place(_ShareFacebook, _PosX + _LinkX - 30, y + _ShareY);
    place(_ShareTwitter, _PosX + _LinkX, y + _ShareY);
    SetAchivementStyle(level);
    self->fadeTo(1, _ApparitionTime);
    velmora::Script::runLater(std::round(_ApparitionTime * 1000), [this, level, show](velmora::TimedTask&) {
        if (show != _shows) return;  // a later show took the panel over: its own fade-in fills it
        _Appearing = false;
        if (_showing) fill(level);
    }, self);
}

void QuotePanel::fill(double level) {
    velmora::Actor* me = actorOf(actor);
    const ValueList lv{Value(level)};
    say(_ActorDate, "TextHelp_Code", "_customBlock_SetText", {say(me, QUOTES, "_customBlock_GetDateAndCount", lv)});
    say(_ActorTitle, "TextHelp_Code", "_customBlock_SetText", {say(me, QUOTES, "_customBlock_GetTitle", lv)});
    const std::string quote = text(say(me, QUOTES, "_customBlock_GetText", lv)) + "\n" +
                              text(say(me, QUOTES, "_customBlock_GetAutor", lv));
    say(_ActorText, "TextHelp_Code", "_customBlock_SetText", {Value(quote)});
    say(_ShareFacebook, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", lv);
    say(_ShareTwitter, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", lv);
    _TempText = text(say(me, QUOTES, "_customBlock_GetLink", lv));
    say(_ActorLink, "ActorEvents_760", "_customBlock_SetLinkAndShow", {Value(_TempText)});
    _KeepShowing = true;
}

void QuotePanel::clear() {
    _KeepShowing = false;
    for (const ActorHandle* t : {&_ActorDate, &_ActorTitle, &_ActorText})
        say(*t, "TextHelp_Code", "_customBlock_SetText", {Value("")});
    say(_ActorLink, "ActorEvents_760", "_customBlock_HideLink");
    say(_ShareFacebook, "ShareAchievement_Code", "_customBlock_HideShareAchievement");
    say(_ShareTwitter, "ShareAchievement_Code", "_customBlock_HideShareAchievement");
}

void QuotePanel::HideAchievment(std::optional<double> level) {
    // The exit of a button whose quote the panel no longer shows: the pointer
    // went onto another gold button first, and that one's quote stays.
    if (level && *level != _shownLevel) return;
    _showing = false;
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    velmora::Script::runLater(20, [this](velmora::TimedTask&) {
        // The pointer on the shown panel keeps it, and so does a show asked
        // since: the hide must not take the background from under its texts.
        if (_Inside || _showing) return;
        setGame("HelpShown", Value(false));
        _shownLevel = 0;
        if (velmora::Actor* me = actorOf(actor)) me->fadeTo(0, 0);
        clear();
    }, self);
}

void QuotePanel::SetAchivementStyle(double level) {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    if (level == 1 || level == 37)
        self->setAnimation("pangolin");
    else if (flag(say(self, QUOTES, "_customBlock_GetDisplayCount", {Value(level)})))
        self->setAnimation("death");
    else
        self->setAnimation("normal");
}

const velmora::ClassRecord& QuotePanel::record() {
    using T = QuotePanel;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("QuotePanel")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_ActorDate", actorGetter(&T::_ActorDate), actorSetter(&T::_ActorDate), "ActorDate")
            .property("_ActorTitle", actorGetter(&T::_ActorTitle), actorSetter(&T::_ActorTitle), "ActorTitle")
            .property("_ActorText", actorGetter(&T::_ActorText), actorSetter(&T::_ActorText), "ActorText")
            .property("_ActorLink", actorGetter(&T::_ActorLink), actorSetter(&T::_ActorLink), "ActorLink")
            .property("_ShareTwitter", actorGetter(&T::_ShareTwitter), actorSetter(&T::_ShareTwitter), "ShareTwitter")
            .property("_ShareFacebook", actorGetter(&T::_ShareFacebook), actorSetter(&T::_ShareFacebook),
                      "ShareFacebook")
            .field("_PosX", &T::_PosX, "PosX")
            .field("_TextX", &T::_TextX, "TextX")
            .field("_TextY", &T::_TextY, "TextY")
            .field("_DateY", &T::_DateY, "DateY")
            .field("_TitleY", &T::_TitleY, "TitleY")
            .field("_LinkX", &T::_LinkX, "LinkX")
            .field("_Inside", &T::_Inside, "Inside")
            .field("_TempText", &T::_TempText, "TempText")
            .field("_KeepShowing", &T::_KeepShowing, "KeepShowing")
            .field("_Appearing", &T::_Appearing, "Appearing")
            .field("_showing", &T::_showing, "showing")
            .field("_CreationlDelay", &T::_CreationlDelay, "CreationDelay")
            .field("_ApparitionTime", &T::_ApparitionTime, "ApparitionTime")
            .field("_ShareY", &T::_ShareY, "ShareY")
            .rawMethod("_customBlock_ShowAchievmentAt",
                       [](T& self, velmora::Args args) {
                           self.ShowAchievmentAt(numArg(args, 0), numArg(args, 1));
                           return Value();
                       },
                       2)
            .rawMethod("_customBlock_HideAchievment",
                       [](T& self, velmora::Args args) {
                           if (args.empty())
                               self.HideAchievment();
                           else
                               self.HideAchievment(numArg(args, 0));
                           return Value();
                       },
                       1)
            .rawMethod("_customBlock_SetAchivementStyle",
                       [](T& self, velmora::Args args) {
                           self.SetAchivementStyle(numArg(args));
                           return Value();
                       },
                       1)
            .registerClass();
    return r;
}

}  // namespace game
