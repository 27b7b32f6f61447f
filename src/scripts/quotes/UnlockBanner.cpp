/*
 * Announces an unlocked quote and, when pressed, switches to the level selection. init wires the
 * press; SetAchivementText creates and fills two text actors, then moves them together with the
 * banner. The texts are actors of their own, so each slide has to move all three by the same
 * amount. The title is asked of the Achievment_Text behaviour on this same actor. The texts are
 * placed from the banner's position at the time of the call, so the banner must stand at its
 * starting point before then.
 */
#include "scripts/quotes/UnlockBanner.h"

#include "models/actor/Actor.h"
#include "scripts/common/ActorField.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

namespace {
constexpr int TEXT = 537, LEVEL_SELECTION = 6;
// The same number as QuoteTexts::LEVELS, so the last level's quote is the closing one.
constexpr double BANNER_CLOSING_LEVEL = 37;
}

void UnlockBanner::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    self->setXCenter(self->getX());
    // The role is handed over as a function, so a behaviour disabled later answers NONE without
    // enlisting again.
    PressArbiter::enlist(self, [this] { return behaviorEnabled(*this) ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE; });
    addMouseOverActorListener(self, [this](int state, velmora::ListenerList<int>&) {
        // The enabled state is tested at each event because the listener stays attached when the
        // behaviour is switched off.
        if (!behaviorEnabled(*this) || state != 3 || !PressArbiter::mine(actorOf(actor))) return;
        PressArbiter::acted();
        switchSceneWithFades(LEVEL_SELECTION, 0.8, 0.8);
    });
}

void UnlockBanner::SetAchivementText(double level) {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    const double x = self->getX(), y = self->getY();
    // Created at the banner's x and slightly below its y, before any movement, so that equal moves
    // keep the layout intact.
    _AchievementTitle = ActorHandle(createInFront(TEXT, x, y + 10));
    Value lang = velmora::Script::getGameAttribute("Langage");
    // The closing quote is named as such: its title alone reads like the
    // name of an achievement, next to a hint about the boards' quotes.
    const bool closing = level == BANNER_CLOSING_LEVEL;
    // A missing or non-numeric language counts as English. The French captions carry accents as
    // "~x" escapes, the stored form of such letters.
    if (!lang.isNumber() || lang.toFloat() == 0)
        say(_AchievementTitle, "TextHelp_Code", "_customBlock_SetTypeAndText",
            {Value(10.0), Value(closing ? "Closing quote unlocked!" : "Achievement unlocked!")});
    else if (lang.toFloat() == 1)
        say(_AchievementTitle, "TextHelp_Code", "_customBlock_SetTypeAndText",
            {Value(10.0), Value(closing ? "Citation finale d~x00e9bloqu~x00e9e~x00a0!" : "Succ~x00e8s d~x00e9bloqu~x00e9~x00a0!")});
    _Unlocked = ActorHandle(createInFront(TEXT, x, y + 28));
    say(_Unlocked, "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(11.0), Value(text(say(self, "Achievment_Text", "_customBlock_GetTitle", {Value(level)})))});

    // Each actor is looked up again at every slide, since any of them may be gone by the second
    // one. Both slides go 640 to the left: a banner starting at x 640 rests at 0 and leaves to
    // -640.
    auto slide = [this](const velmora::EasingFunction* easing) {
        if (velmora::Actor* me = actorOf(actor)) me->moveBy(-640, 0, 0.4, easing);
        for (const ActorHandle* t : {&_AchievementTitle, &_Unlocked})
            if (velmora::Actor* a = t->get()) a->moveBy(-640, 0, 0.4, easing);
    };
    slide(velmora::Easing::backOut);
    // The 4000 ms run from the start of the slide in, which takes 0.4 s, so the banner rests for
    // about 3.6 s.
    velmora::Script::runLater(4000, [this, slide](velmora::TimedTask&) {
        slide(velmora::Easing::backIn);
        // 500 ms is longer than the 0.4 s slide out, so the banner has finished moving before it
        // is recycled.
        velmora::Script::runLater(500, [this](velmora::TimedTask&) {
            if (velmora::Actor* me = actorOf(actor)) velmora::Script::recycleActor(me);
        }, actorOf(actor));
    }, self);
}

const velmora::ClassRecord& UnlockBanner::record() {
    using T = UnlockBanner;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("UnlockBanner")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_AchievementTitle", actorGetter(&T::_AchievementTitle), actorSetter(&T::_AchievementTitle),
                      "AchievementTitle")
            .property("_Unlocked", actorGetter(&T::_Unlocked), actorSetter(&T::_Unlocked), "Unlocked")
            .field("_LeaveScene", &T::_LeaveScene, "LeaveScene")
            .rawMethod("_customBlock_SetAchivementText",
                       [](T& self, velmora::Args args) {
                           self.SetAchivementText(numArg(args));
                           return Value();
                       },
                       1)
            .rawMethod("_customBlock_SetLeaveScene",
                       [](T& self, velmora::Args) {
                           self._LeaveScene = true;
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
