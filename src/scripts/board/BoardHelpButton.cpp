/*
 * Opens the help page that fits the board's infection. A press that BoardButton accepts asks the
 * scene for the infection type, has HelpDisplay_Tools turn it into an actor type, makes that actor
 * and tells its HelpDisplay_Code which infection it is for.
 */
#include "scripts/board/BoardHelpButton.h"

#include "behavior/Script.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr double PAGE_X = 50, PAGE_Y = 530;  // the page goes to the front (Script::FRONT)
// One condition for hover and press alike: the game attributes must say neither that the board is
// won nor that a page is open.
bool open() { return gameText("Etat") != "victoire" && !gameFlag("HelpShown"); }
double infectionType() { return num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType")); }
}  // namespace

bool BoardHelpButton::mayEnter() const { return open(); }
// Not tied to open(): a button entered before the page opened must still lose its hover look when
// the pointer leaves.
bool BoardHelpButton::mayLeave() const { return _Entered; }
// A won board's help button, or one under its open page, does nothing with a press.
bool BoardHelpButton::takesPresses() const { return open(); }

void BoardHelpButton::pressed() {
    if (!open()) return;
    PressArbiter::acted();
    Value type = game::say(self(), "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(infectionType())});
    velmora::Actor* page = velmora::Script::createRecycledActor(type, PAGE_X, PAGE_Y, FRONT);
    if (!page) {
        platform::trace("ActorEvents_582: no help page for the infection type " + Value(infectionType()).toString());
        return;
    }
    game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(infectionType())});
}

const velmora::ClassRecord& BoardHelpButton::record() {
    using T = BoardHelpButton;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("BoardHelpButton")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_Entered", &T::_Entered, "Entered")
                                               .registerClass();
    return r;
}

}  // namespace game
