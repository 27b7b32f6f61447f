#include "scripts/characters/BoardIntroCharacter.h"

#include <memory>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Script;

namespace {

constexpr double LABEL_X = 498, LABEL_Y = 366;
constexpr double NAME_X = 514, NAME_Y = 356;
constexpr int VIRUS_NAME_TEXT = 6;
// The name ends this far from the screen's right edge: every text keeps a margin.
constexpr double NAME_RIGHT = 640 - 8;
// How often the name checks whether a help page is open.
constexpr double HELP_WATCH_MS = 50;

// Most infection names are wider than the room between the label and the
// screen's edge at their font's size: such a name is drawn smaller, about the
// same middle line.
void fitBeforeTheEdge(Actor* name) {
    if (!liveActor(name) || !name->label) return;
    velmora::Label& text = *name->label;
    const double width = text.layoutWidth() / velmora::Engine::SCALE;
    const double room = NAME_RIGHT - name->getX();
    if (width <= room || room <= 0) return;
    const double height = text.layoutHeight() / velmora::Engine::SCALE;
    text.set_fontScale(text.get_fontScale() * room / width);
    name->setY(name->getY() + (height - text.layoutHeight() / velmora::Engine::SCALE) / 2);
}

// A missing value is not negative.
bool negative(const char* attribute) {
    Value v = Script::getGameAttribute(attribute);
    return v.isNumber() && v.toFloat() < 0;
}

}  // namespace

Actor* BoardIntroCharacter::self() const { return liveActor(dynamic_cast<Actor*>(actor)); }
bool BoardIntroCharacter::enabled() const { return behaviorEnabled(*this); }

void BoardIntroCharacter::init() {
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled() && gameFlag("animationScore")) setGame("animationScore", Value(false));
    });
}

void BoardIntroCharacter::_customBlock_SetAlone() {
    if (Actor* a = self()) a->setAnimation("deux");
    _Alone = true;
}

void BoardIntroCharacter::_customEvent_ButtonOk() {
    Actor* a = self();
    if (!a || !gameFlag("GamePlay") || _Done) return;
    _Done = true;
    a->fadeTo(0, 0.5, velmora::Easing::linear);
    Script::runLater(
        500,
        [this](velmora::TimedTask&) {
            placeBoardPieces();
            if (Actor* me = self())
                Script::runLater(500, [this](velmora::TimedTask&) { placeHelpAndInfection(); }, me);
        },
        a);
}

void BoardIntroCharacter::placeBoardPieces() {
    createOnLayer(END_BUTTON, 497, 252, "bulle");
    createOnLayer(RETRY_BUTTON, 568, 252, "bulle");
    // The red counter comes with the tokens; a game without its type has none.
    // It lies under the veil, as the infection label and the virus name do.
    if (Script::getActorType(RED_COUNTER).isObject()) createOnLayer(RED_COUNTER, 532, 325, UNDER_THE_VEIL);
    createOnLayer(GAUGE, 501, 36, "TILES");
}

void BoardIntroCharacter::placeHelpAndInfection() {
    Actor* me = self();
    if (!me) return;
    if (!(negative("MaxHelpR") && negative("MaxHelpV"))) createOnLayer(HELP_BUTTON, 529, 394, "grille");
    const double type = num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"));
    if (type <= -1) {
        Script::recycleActor(me);
        return;
    }
    if (Actor* label = createOnLayer(INFECTION_LABEL, LABEL_X, LABEL_Y, UNDER_THE_VEIL)) {
        label->setXCenter(LABEL_X);
        label->setYCenter(LABEL_Y);
    }
    Actor* name = createOnLayer(TEXT, NAME_X, NAME_Y, UNDER_THE_VEIL);
    std::string virus = text(game::say(me, "HelpDisplay_Tools", "_customBlock_GetVirusNameFromInfectionType", {Value(type)}));
    // The name alone beside its icon: a leading ": " read as a fragment of a
    // sentence, and took room the name needs before the screen's edge.
    game::say(name, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(double(VIRUS_NAME_TEXT)), Value(virus)});
    fitBeforeTheEdge(name);
    // An open help page (x 50 to 590) would leave the name's last letters
    // beside it ("ying" of "Worrying"): the name hides while a page is open.
    if (liveActor(name)) {
        ActorHandle handle(name);
        auto hidden = std::make_shared<bool>(false);
        Script::runPeriodically(HELP_WATCH_MS, [handle, hidden](velmora::TimedTask&) {
            Actor* n = handle.get();
            const bool help = gameFlag("HelpShown");
            if (!n || help == *hidden) return;
            *hidden = help;
            n->fadeTo(help ? 0 : 1, 0.2, velmora::Easing::linear);
        }, name);
    }
    Script::recycleActor(me);
}

const velmora::ClassRecord& BoardIntroCharacter::record() {
    using T = BoardIntroCharacter;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("BoardIntroCharacter")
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
