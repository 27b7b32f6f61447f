/*
 * Opens a quote's link when pressed, but only while a link has been set. SetLinkAndShow draws the
 * button and arms it, HideLink does the reverse, and the listener from init() checks _LinkActive
 * before it acts. QuotePanel drives both through the block names registered in record().
 */
#include "scripts/quotes/QuoteLinkButton.h"

#include "scripts/common/PressArbiter.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

void QuoteLinkButton::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    // The role is a function, not a fixed value, so the answer follows _LinkActive: a hidden
    // button claims no press.
    PressArbiter::enlist(self, [this] { return behaviorEnabled(*this) && _LinkActive ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE; });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        if (!behaviorEnabled(*this)) return;
        velmora::Actor* me = actorOf(actor);
        if (!me) return;
        if (state == 1) me->growTo(1.1, 1.1, 0.1);
        else if (state == -1) me->growTo(1.0, 1.0, 0.1);
        else if (state == 3 && _LinkActive && PressArbiter::mine(me)) {
            PressArbiter::acted();
            game::shoutToScene("_customEvent_SoundClick");
            openAddress(_link, "ActorEvents_760");
        }
    });
}

void QuoteLinkButton::SetLinkAndShow(const std::string& address) {
    // An empty address changes nothing and does not hide the button. A quote without a link stays
    // without a button because QuotePanel::clear() has called HideLink before fill().
    if (address.empty()) return;
    if (velmora::Actor* self = actorOf(actor)) self->enableActorDrawing();
    _LinkActive = true;
    _link = address;
}

void QuoteLinkButton::HideLink() {
    if (velmora::Actor* self = actorOf(actor)) self->disableActorDrawing();
    // _link keeps the old address; this flag alone stops a press from opening it.
    _LinkActive = false;
}

const velmora::ClassRecord& QuoteLinkButton::record() {
    using T = QuoteLinkButton;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("QuoteLinkButton")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_LinkActive", &T::_LinkActive, "LinkActive")
            .field("_link", &T::_link, "link")
            .rawMethod("_customBlock_SetLinkAndShow",
                       [](T& self, velmora::Args args) {
                           // A call without arguments becomes an empty address, which
                           // SetLinkAndShow ignores.
                           self.SetLinkAndShow(args.empty() ? std::string() : text(args[0]));
                           return Value();
                       },
                       1)
            .rawMethod("_customBlock_HideLink",
                       [](T& self, velmora::Args) {
                           self.HideLink();
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
