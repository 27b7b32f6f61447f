/*
 * Sets up the board's buttons and displays once the player confirms, then removes its own actor.
 * _customEvent_ButtonOk starts a chain with two delays of 500 ms: placeBoardPieces, then
 * placeHelpAndInfection, which recycles the actor at its end. The actor therefore outlives its
 * fade by half a second, because the last step still asks its behaviours for a text. Apart from
 * that chain, init keeps clearing the "animationScore" flag while the behaviour is enabled.
 */
#include "scripts/rules/ActorEvents_103.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/GameTools.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Script;

namespace {

constexpr double LABEL_X = 498, LABEL_Y = 366;
constexpr int VIRUS_NAME_TEXT = 6;

// A missing value is not negative.
bool negative(const char* attribute) {
    Value v = Script::getGameAttribute(attribute);
    return v.isNumber() && v.toFloat() < 0;
}

}  // namespace

// Looked up at each use instead of being kept, since the actor may be gone when a delayed task
// runs.
Actor* ActorEvents_103::self() const { return liveActor(dynamic_cast<Actor*>(actor)); }
bool ActorEvents_103::enabled() const { return behaviorEnabled(*this); }

void ActorEvents_103::init() {
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled() && gameFlag("animationScore")) setGame("animationScore", Value(false));
    });
}

void ActorEvents_103::_customBlock_SetAlone() {
    if (Actor* a = self()) a->setAnimation("deux");
    _Alone = true;
}

void ActorEvents_103::_customEvent_ButtonOk() {
    Actor* a = self();
    // A press before "GamePlay" is set is ignored and does not use up the single go that _Done
    // allows.
    if (!a || !gameFlag("GamePlay") || _Done) return;
    // Set before the delays start, so a second press during the fade cannot place the pieces
    // twice.
    _Done = true;
    a->fadeTo(0, 0.5, velmora::Easing::linear);
    // 500 ms equals the 0.5 s fade, so the pieces appear as the actor vanishes.
    Script::runLater(
        500,
        [this](velmora::TimedTask&) {
            placeBoardPieces();
            if (Actor* me = self())
                Script::runLater(500, [this](velmora::TimedTask&) { placeHelpAndInfection(); }, me);
        },
        a);
}

void ActorEvents_103::placeBoardPieces() {
    createOnLayer(END_BUTTON, 497, 252, "bulle");
    createOnLayer(RETRY_BUTTON, 568, 252, "bulle");
    // The red counter comes with the tokens; a game without its type has none.
    if (Script::getActorType(RED_COUNTER).isObject()) createOnLayer(RED_COUNTER, 532, 325, "grille");
    createOnLayer(GAUGE, 501, 36, "TILES");
}

void ActorEvents_103::placeHelpAndInfection() {
    Actor* me = self();
    if (!me) return;
    // The button is left out only if both values are negative: -1 with 0 still creates it, and so
    // does a missing value.
    if (!(negative("MaxHelpR") && negative("MaxHelpV"))) createOnLayer(HELP_BUTTON, 529, 394, "grille");
    const double type = num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"));
    // Without an infection type there is nothing to name, but the actor must still be recycled on
    // this early way out.
    if (type <= -1) {
        Script::recycleActor(me);
        return;
    }
    if (Actor* label = createOnLayer(INFECTION_LABEL, LABEL_X, LABEL_Y, "grille")) {
        label->setXCenter(LABEL_X);
        label->setYCenter(LABEL_Y);
    }
    Actor* name = createOnLayer(TEXT, 514, 356, "grille");
    // Asked through this actor, so it has to happen before the recycling below.
    std::string virus = text(game::say(me, "HelpDisplay_Tools", "_customBlock_GetVirusNameFromInfectionType", {Value(type)}));
    game::say(name, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(double(VIRUS_NAME_TEXT)), Value(" : " + virus)});
    Script::recycleActor(me);
}

const velmora::ClassRecord& ActorEvents_103::record() {
    using T = ActorEvents_103;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("ActorEvents_103")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Alone", &T::_Alone, "Alone")
                                               .field("_Done", &T::_Done, "Done")
                                               .method("_customBlock_SetAlone", &T::_customBlock_SetAlone)
                                               .method("_customEvent_ButtonOk", &T::_customEvent_ButtonOk)
                                               .registerClass();
    return r;
}

}  // namespace game
