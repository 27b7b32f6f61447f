/*
 * Runs the life of a virus: it takes its look from the level's infection type, shakes on request,
 * and dies in timed steps. killVirus is the guarded way in; it may wait for sparks and then hands
 * over to suicide, which plays the death and sends the rewards one after another. The paths
 * through the rewards end by raising _DoneSuicideStuff, one of the conditions the update listener
 * tests before it recycles the actor. Other scripts reach these steps, and the flags that choose
 * between them, through the blocks registered in record().
 */
#include "scripts/infection/Virus.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"
#include "utils/ClassRegistry.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Args;
using velmora::ClassInfo;
using velmora::Script;
using velmora::TimedTask;
using Self = Virus;

namespace {

constexpr int TOKEN = 201;
constexpr int SPARK = 263;
const char* const PATROL = "Back and Forth Horizontally";

const velmora::EasingFunction* linear() { return velmora::Easing::linear; }

}  // namespace

// Looks the actor up afresh at each use and gives null when it is no longer live, so callers test
// the result.
Actor* Self::self() const { return liveActor(actorOf(actor)); }

// Type 1 has no look of its own here and shares "Normal" with unknown types.
std::string Self::livingAnimation(double type) {
    if (type == 0) return "Benin";
    if (type == 2) return "Omnipresent";
    if (type == 3) return "Serious";
    if (type == 4) return "Insidious";
    return "Normal";
}

// Must cover the same types as livingAnimation, or a virus would die with another type's look. The
// names are the living ones plus "Heal", except that "Normal" pairs with plain "Heal".
std::string Self::deathAnimation(double type) {
    if (type == 0) return "BeninHeal";
    if (type == 2) return "OmnipresentHeal";
    if (type == 3) return "SeriousHeal";
    if (type == 4) return "InsidiousHeal";
    return "Heal";
}

void Self::init() {
    Actor* a = self();
    if (!a) return;
    // The patrol behaviour is what moves the virus in shakeVirus, so it stays off until a shake
    // asks for it.
    a->disableBehavior(PATROL);
    _VirusType = num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"));
    setAnimation();
    ActorHandle me(a);
    // Clears a horizontal speed that the actor may have picked up while it was starting.
    Script::runLater(10, [me](TimedTask&) {
        if (Actor* v = me.get()) v->setXVelocity(0);
    }, a);
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (!behaviorEnabled(*this) || !_DeathAnimationPlaying) return;
        Actor* v = self();
        // Recycled once dead: its death animation has played and its rewards
        // (timed tasks bound to this actor) are all out.
        if (v && dying_ && _DoneSuicideStuff && !v->isAnimationPlaying()) Script::recycleActor(v);
    });
}

void Self::setAnimation() {
    if (Actor* a = self()) a->setAnimation(livingAnimation(_VirusType));
}

void Self::setDeathAnimation() {
    if (Actor* a = self()) a->setAnimation(deathAnimation(_VirusType));
}

// A shake is the patrol behaviour switched on with a starting speed of 15; 400 ms later both are
// undone and the virus is at rest again.
void Self::shakeVirus() {
    Actor* a = self();
    if (!a) return;
    game::shoutToScene("_customEvent_SoundClickFalse");
    a->enableBehavior(PATROL);
    a->setXVelocity(15);
    ActorHandle me(a);
    Script::runLater(400, [me](TimedTask&) {
        if (Actor* v = me.get()) {
            v->disableBehavior(PATROL);
            v->setXVelocity(0);
        }
    }, a);
}

void Self::killVirus() {
    Actor* a = self();
    if (!a || dying_) return;
    // Raised before the branch, so a second call is turned away even while the special death still
    // waits for its sparks.
    dying_ = true;
    // Read right here, so the special-death flag has to be set before the kill is asked for.
    if (!_SpecialDeath) {
        suicide();
        return;
    }
    ActorHandle me(a);
    // The special death holds for 500 ms, throws ten sparks from the virus's centre, and starts
    // the common death 50 ms later, 550 ms after the call.
    Script::runLater(500, [this, me](TimedTask&) {
        Actor* v = me.get();
        if (!v) return;
        for (int i = 0; i < 10; ++i)
            Script::createRecycledActorOnLayer(Script::getActorType(SPARK), v->getXCenter(), v->getYCenter(),
                                               layerNamed("tovaki"));
        Script::runLater(50, [this](TimedTask&) { suicide(); }, v);
    }, a);
}

// The message is the name of the block called on the new token, which decides what the token does;
// the virus keeps no hold on it afterwards.
void Self::launchToken(const std::string& message) {
    Actor* a = self();
    // Without the token's own behaviour a token would stand still over the board.
    if (!a || !velmora::ClassRegistry::find("CheeringToken")) return;
    Actor* token = Script::createRecycledActorOnLayer(Script::getActorType(TOKEN), a->getXCenter(), a->getYCenter(),
                                                      layerNamed("tovaki"));
    say(token, "ActorEvents_201", message);
}

// Also registered as a block of its own, so it can run without killVirus and has to raise dying_
// itself. Counted from this call, the first rewards come at 200 ms, the second step of the double
// bonus at 700 ms and its last at 1400 ms (200 + 500 + 700).
void Self::suicide() {
    Actor* a = self();
    if (!a) return;
    dying_ = true;
    game::shoutToScene("_customEvent_SoundVirusDeath");
    a->growTo(1.5, 1.5, 0.4, linear());
    setDeathAnimation();
    ActorHandle me(a);
    Script::runLater(200, [this, me](TimedTask&) {
        Actor* v = me.get();
        if (!v) return;
        // Without the red bonus there are no tokens and no score, but the death must still be
        // marked as done.
        if (!flag(game::sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiBonus"))) {
            _DoneSuicideStuff = true;
            return;
        }
        launchToken("_customBlock_SendTovakiToRedTovakiCount");
        // This flag is read 200 ms into the death, unlike the special-death flag, so a caller can
        // still set it after killVirus has returned.
        if (!_DeathFromPairAndSpecial) {
            _DoneSuicideStuff = true;
            return;
        }
        launchToken("_customBlock_ExplodingTovaki");
        game::sayToScene("Board_LevelManager", "_customBlock_AddOneToScoreReal");
        Script::runLater(500, [this, me](TimedTask&) {
            Actor* v = me.get();
            if (!v) return;
            launchToken("_customBlock_SendToJaugeYellow");
            game::sayToScene("Board_LevelManager", "_customBlock_AddRedTovaki");
            // The longest path raises the done flag here, after its last score call; raised
            // earlier, it could let the actor be recycled while this task, bound to it, was still
            // waiting.
            Script::runLater(700, [this](TimedTask&) {
                game::sayToScene("Board_LevelManager", "_customBlock___AddOneToScore", {Value(false), Value(0.0)});
                _DoneSuicideStuff = true;
            }, v);
        }, v);
    }, a);
}

const velmora::ClassRecord& Self::record() {
    // Builds a block that stores its first argument in the given flag; a call without arguments
    // clears the flag.
    auto setFlag = [](bool Self::*member) {
        return [member](Self& s, Args a) {
            s.*member = !a.empty() && a[0].toBool();
            return Value();
        };
    };
    auto getFlag = [](bool Self::*member) { return [member](Self& s, Args) { return Value(s.*member); }; };
    // Wraps a method without arguments or result as a block, which has to return a Value.
    auto none = [](void (Self::*f)()) {
        return [f](Self& s, Args) {
            (s.*f)();
            return Value();
        };
    };
    // _customBlock_GetSpecialDeath and _customBlock_IsVirusDeathSpecial are two names for the same
    // flag, so a change to one should be made to both.
    static const velmora::ClassRecord& r =
        ClassInfo<Self>("Virus")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_VirusType", &Self::_VirusType, "VirusType")
            .field("_SpecialDeath", &Self::_SpecialDeath, "SpecialDeath")
            .field("_DeathFromPairAndSpecial", &Self::_DeathFromPairAndSpecial, "DeathFromPairAndSpecial")
            .field("_DeathAnimationPlaying", &Self::_DeathAnimationPlaying, "DeathAnimationPlaying")
            .field("_DoneSuicideStuff", &Self::_DoneSuicideStuff, "DoneSuicideStuff")
            .field("_Active", &Self::_Active, "Active")
            .property("_TempActor", [](Self& s) { return s._TempActor.value(); },
                      [](Self& s, const Value& v) { s._TempActor = ActorHandle::of(v); }, "TempActor")
            .field("_VirusToBeKilled", &Self::_VirusToBeKilled, "VirusToBeKilled")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .rawMethod("_customBlock_KillVirus", none(&Self::killVirus))
            .rawMethod("_customBlock_Suicide", none(&Self::suicide))
            .rawMethod("_customBlock_ShakeVirus", none(&Self::shakeVirus))
            .rawMethod("_customBlock_SetSpecialDeath", setFlag(&Self::_SpecialDeath), 1)
            .rawMethod("_customBlock_GetSpecialDeath", getFlag(&Self::_SpecialDeath))
            .rawMethod("_customBlock_IsVirusDeathSpecial", getFlag(&Self::_SpecialDeath))
            .rawMethod("_customBlock_SetDeathFromPairAndSpecial", setFlag(&Self::_DeathFromPairAndSpecial), 1)
            .rawMethod("_customBlock_GetDeathFromPairAndSpecial", getFlag(&Self::_DeathFromPairAndSpecial))
            .rawMethod("_customBlock_SetAnimation", none(&Self::setAnimation))
            .rawMethod("_customBlock_SetDeathAnimation", none(&Self::setDeathAnimation))
            .registerClass();
    return r;
}

}  // namespace game
