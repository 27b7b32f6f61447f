/*
 * Animates a token that flies to a target and bursts into sparks there. The sending blocks share
 * one course: launch() gives a random push, a later() step steers the token to its target, and a
 * last one calls land(), which creates the sparks and recycles the token. The other blocks play
 * effects on the spot or on a free drift, without a landing. Steps are timed by separate timers
 * counted from the call, so a changed duration must be matched in the delays that follow it.
 */
#include "scripts/tokens/CheeringToken.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Easing;
using velmora::Script;
using velmora::TimedTask;
using Self = CheeringToken;

namespace {

constexpr int SPARK = 263;
constexpr const char* LAYER = "tovaki";

// Runs f on the token after ms, as long as this life of the token lasts.
template <typename F>
void later(Actor* token, double ms, F f) {
    ActorHandle handle(token);
    Script::runLater(ms, [handle, f](TimedTask&) {
        // Callbacks that capture the behaviour's this pointer depend on this test: they run only
        // while the token they belong to still exists.
        if (Actor* t = handle.get()) f(t);
    }, token);
}

// The start of a flight: a random push and a pop to the given scale.
void launch(Actor* t, double lowDirection, double highDirection, double lowSpeed, double highSpeed, double scale) {
    moveToLayerNamed(t, LAYER);
    t->setVelocity(Script::randomFloatBetween(lowDirection, highDirection),
                   Script::randomFloatBetween(lowSpeed, highSpeed));
    // The zero-time growth sets the starting scale, so the next call grows the token from nothing
    // whatever scale it had before.
    t->growTo(0, 0, 0, Easing::linear);
    t->growTo(scale, scale, 0.3, Easing::linear);
}

}  // namespace

Actor* Self::token() const { return actorOf(actor); }

void Self::init() {
    // Senders give the point the token is for: its centre goes there.
    if (Actor* t = token()) {
        // The token arrives with its top left corner on the wanted point. Created at 100, 50 and
        // 40 wide, it ends with its centre at 100 and its left edge at 80.
        const double left = t->getX(false), top = t->getY(false);
        t->setXCenter(left);
        t->setYCenter(top);
    }
}

void Self::_customBlock_MakeRed() {
    if (Actor* t = token()) t->setAnimation("Red");
}

void Self::_customBlock_MakeYellow() {
    if (Actor* t = token()) t->setAnimation("Yellow");
}

// Ends the token's life, so callers do nothing with it afterwards. The centre is read first
// because the sparks need it, and a spark that cannot be created is skipped without stopping the
// rest.
void Self::land(int sparks) {
    Actor* t = token();
    if (!t) return;
    const double x = t->getXCenter(), y = t->getYCenter();
    velmora::Layer* layer = layerNamed(LAYER);
    for (int i = 0; i < sparks; ++i) {
        Actor* spark = Script::createRecycledActorOnLayer(actorTypeValue(SPARK), x, y, layer);
        if (!spark) continue;
        // Creation takes x and y as a corner, so the spark is centred on the point afterwards.
        spark->setXCenter(x);
        spark->setYCenter(y);
    }
    Script::recycleActor(t);
}

// x and y are the centre to reach. The push has 200 ms to itself, the flight takes 500 ms, and the
// landing follows at 700 ms.
void Self::_customBlock_SendToTarget(double x, double y) {
    Actor* t = token();
    if (!t) return;
    launch(t, 180, 360, 5, 25, 0.6);
    later(t, 200, [x, y](Actor* t) {
        // moveTo() places the top left corner, hence the half sizes: for x = 300 and a width of 40
        // the corner goes to 280.
        t->moveTo(x - t->getWidth() * 0.5, y - t->getHeight() * 0.5, 0.5, Easing::backIn);
        t->growTo(0.2, 0.2, 0.5, Easing::linear);
    });
    later(t, 700, [this](Actor*) {
        // Set at the landing, not at the launch, so that whatever reads it reacts when the token
        // arrives.
        setGame("animationScore", Value(true));
        land(3);
    });
}

// Both gauges share the same centre x; only the message for y differs. A missing token needs no
// test here, as _customBlock_SendToTarget() makes it.
void Self::flyToGauge(const char* yMessage) {
    Value syringe = game::sayToScene("Board_LevelManager", "_customBlock_GetSyringe");
    const double x = num(say(syringe, "Syringe_Code", "_customBlock_GetJaugeCenterX"));
    const double y = num(say(syringe, "Syringe_Code", yMessage));
    _customBlock_SendToTarget(x, y);
}

void Self::_customBlock_SendTovakiToJauge() { flyToGauge("_customBlock_GetJaugeCenterY"); }

void Self::_customBlock_SendToJaugeYellow() {
    _customBlock_MakeYellow();
    flyToGauge("_customBlock_GetYellowJaugeCenterY");
}

void Self::_customBlock_SendTovakiToRedTovakiCount() {
    Actor* t = token();
    if (!t) return;
    _customBlock_MakeRed();
    ActorHandle counter = ActorHandle::of(game::sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiCount"));
    // Without a counter the token flies to 0, 0 and still lands.
    Actor* c = counter.get();
    _customBlock_SendToTarget(c ? c->getXCenter() : 0, c ? c->getYCenter() : 0);
    // The count rises just before the token lands.
    later(t, 650, [counter](Actor*) { say(counter, "ActorEvents_688", "_customBlock_AddOneRedTovaki"); });
}

void Self::_customBlock_SendToNextLevel() {
    Actor* t = token();
    if (!t) return;
    launch(t, 0, 360, 5, 15, 0.3);
    later(t, 200, [](Actor* t) {
        // The button is looked up when the flight begins, 200 ms after the launch, so its position
        // is the current one. Without a button the target is 0, 0.
        Actor* button = liveActor(game::sayToScene("Board_LevelManager", "_customBlock_GetNextLevelButton"));
        const double x = button ? button->getXCenter() : 0, y = button ? button->getYCenter() : 0;
        t->moveTo(x - t->getWidth() * 0.5, y - t->getHeight() * 0.5, 0.5, Easing::backIn);
        t->growTo(0.01, 0.01, 0.5, Easing::linear);
    });
    later(t, 700, [this](Actor*) { land(2); });
}

void Self::_customBlock_SendToScore() {
    Actor* t = token();
    if (!t) return;
    // The push lasts 400 ms here, twice as long as in the other flights, which moves the landing
    // to 400 + 500 = 900 ms.
    launch(t, 180, 360, 5, 25, 0.6);
    later(t, 400, [](Actor* t) {
        t->moveTo(450, 40, 0.5, Easing::backIn);
        t->growTo(0.01, 0.01, 0.5, Easing::linear);
    });
    later(t, 900, [this](Actor*) {
        setGame("animationScore", Value(true));
        land(2);
    });
}

// low and high bound the direction of the drift; the speed is drawn here. The token shrinks at
// once to 0.15, then from 200 ms swells and fades for 500 ms, so it is recycled at 700 ms, just as
// it has become invisible. No sparks are made.
void Self::_customBlock_EvaporateTovaki(double low, double high) {
    Actor* t = token();
    if (!t) return;
    moveToLayerNamed(t, LAYER);
    t->setLinearDamping(1);
    t->setVelocity(Script::randomFloatBetween(low, high), Script::randomFloatBetween(15, 20));
    t->growTo(0.15, 0.15, 0, Easing::linear);
    game::shoutToScene("_customEvent_SoundClickFalse");
    Script::startShakingScreen(0.002, 0.1);
    later(t, 200, [](Actor* t) {
        t->growTo(0.4, 0.4, 0.5, Easing::linear);
        t->fadeTo(0, 0.5, Easing::linear);
    });
    later(t, 700, [](Actor* t) { Script::recycleActor(t); });
}

// The token gets no push: it swells where it stands, and the fade starts 150 ms into the growth so
// that the burst is first seen at full strength.
void Self::_customBlock_ExplodingTovaki() {
    Actor* t = token();
    if (!t) return;
    _customBlock_MakeYellow();
    moveToLayerNamed(t, LAYER);
    t->growTo(0, 0, 0, Easing::linear);
    t->growTo(4, 4, 1, Easing::linear);
    later(t, 150, [](Actor* t) { t->fadeTo(0, 0.85, Easing::linear); });
    later(t, 850, [](Actor* t) { Script::recycleActor(t); });
}

void Self::_customBlock_SpawnOnEndScreen() {
    Actor* t = token();
    if (!t) return;
    t->growTo(0, 0, 0, Easing::linear);
    t->spinBy(Script::randomInt(-15, 15), 0, Easing::linear);
    // Kept in the field so that both axes get the same draw. No timer follows, so the token stays
    // on the screen until something else removes it.
    _randomGrow = Script::randomInt(30, 80);
    t->growTo(_randomGrow / 100, _randomGrow / 100, 0.5, Easing::linear);
}

const velmora::ClassRecord& Self::record() {
    // Builds a getter and setter pair for a handle member, because scripts exchange a Value while
    // the class stores an ActorHandle. The member pointer lets one lambda serve both _Syringe and
    // _TempActor.
    auto handle = [](ActorHandle Self::*member) {
        return std::pair{[member](Self& s) { return (s.*member).value(); },
                         [member](Self& s, const Value& v) { s.*member = ActorHandle::of(v); }};
    };
    auto syringe = handle(&Self::_Syringe), temp = handle(&Self::_TempActor);
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Self>("CheeringToken")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_randomGrow", &Self::_randomGrow, "randomGrow")
            .property("_Syringe", syringe.first, syringe.second, "Syringe")
            .property("_TempActor", temp.first, temp.second, "TempActor")
            .field("_VirusToBeKilled", &Self::_VirusToBeKilled, "VirusToBeKilled")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .method("_customBlock_MakeRed", &Self::_customBlock_MakeRed)
            .method("_customBlock_MakeYellow", &Self::_customBlock_MakeYellow)
            .method("_customBlock_SendToTarget", &Self::_customBlock_SendToTarget)
            .method("_customBlock_SendTovakiToJauge", &Self::_customBlock_SendTovakiToJauge)
            .method("_customBlock_SendToJaugeYellow", &Self::_customBlock_SendToJaugeYellow)
            .method("_customBlock_SendTovakiToRedTovakiCount", &Self::_customBlock_SendTovakiToRedTovakiCount)
            .method("_customBlock_SendToNextLevel", &Self::_customBlock_SendToNextLevel)
            .method("_customBlock_SendToScore", &Self::_customBlock_SendToScore)
            .method("_customBlock_EvaporateTovaki", &Self::_customBlock_EvaporateTovaki)
            .method("_customBlock_ExplodingTovaki", &Self::_customBlock_ExplodingTovaki)
            .method("_customBlock_SpawnOnEndScreen", &Self::_customBlock_SpawnOnEndScreen)
            .registerClass();
    return r;
}

}  // namespace game
