/*
 * Runs one button of the level choice: it places the medal star, keeps the colour in step with the
 * progress, asks the quote panel to show or hide its text, and opens the level. A click is built
 * from two listeners, one noting the press in press_ and one comparing it at the release, before
 * click() decides between opening and refusing. Progress lives in the game attributes LevelNumber
 * and MedalsPerLevel, which are shared with the rest of the game; the recovery block rewrites both
 * and saves them.
 */
#include "scripts/levelselect/LevelButton.h"

#include <cmath>

#include "engine/Engine.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "platform/Trace.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/MenuTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
// The mouse states below are the values the actor's mouse listener receives as its state.
constexpr int STAR_TYPE = 478;
constexpr int MOUSE_ENTERED = 1;
constexpr int MOUSE_LEFT = -1;
constexpr int MOUSE_PRESSED = 3;
constexpr int MOUSE_RELEASED = 5;
constexpr double GOLD = 3;
// The levels that have a quote.
constexpr double FIRST_QUOTE_LEVEL = 1;
constexpr double LAST_QUOTE_LEVEL = 37;

bool recoveryArmed() { return flag(sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")); }

// Returns the scene's raw answer without testing it; the panel is created by the scene script, not
// by the buttons.
Value quotePanel() { return sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor"); }

// The list attribute itself (made and stored when missing), changed in place.
velmora::ListPtr storedList(const std::string& name) {
    // A missing list is stored before it is returned, otherwise changes made through the pointer
    // would not reach the attribute.
    Value list = velmora::Script::getGameAttribute(name);
    if (!list.isList()) {
        list = Value::list();
        setGame(name, list);
    }
    return list.asList();
}
}  // namespace

void LevelButton::init() {
    velmora::Actor* button = menus::ownActor(*this);
    if (!button) return;
    button->setAlpha(1);

    velmora::Layer* stars = nullptr;
    if (velmora::Engine* engine = velmora::Script::engine)
        stars = dynamic_cast<velmora::Layer*>(engine->layers.getLayerByName("stars"));
    // The star is created with its top-left at the middle of the button's lower edge, and the move
    // below then centres it there, 1 higher. For a 40 by 30 star created at (100, 200) the move is
    // (-20, -16), which puts its centre at (100, 199).
    velmora::Actor* star = velmora::Script::createRecycledActorOnLayer(
        velmora::Script::getActorType(STAR_TYPE), button->getXCenter(), button->getY() + button->getHeight(), stars);
    if (liveActor(star)) {
        _StarBonus = Value::object(star);
        star->moveBy(-star->getWidth() / 2, -1 - star->getHeight() / 2, 0);
    }

    const velmora::ListPtr medals = gameList("MedalsPerLevel");
    const auto index = static_cast<long long>(std::trunc(_level));
    // A level without an entry counts as having no medal: with five entries stored, indices 0 to 4
    // are read and level 5 gets 0.
    _StarsNumber = index >= 0 && index < static_cast<long long>(medals->size())
                       ? std::trunc(num((*medals)[static_cast<std::size_t>(index)]))
                       : 0;
    if (_StarsNumber == 1) {
        if (star) star->setAnimation("un");
    } else if (_StarsNumber == 2) {
        if (star) star->setAnimation("deux");
    } else if (_StarsNumber == 3) {
        // The third star's look depends on the quote panel, which the scene creates in its own
        // init. Asking 100 ms later avoids relying on the scene having started before the button.
        runLater(
            100,
            [this](velmora::TimedTask&) {
                const bool red = flag(say(quotePanel(), "Achievment_Text", "_customBlock_GetRedStar", {Value(_level)}));
                if (velmora::Actor* star = liveActor(_StarBonus)) star->setAnimation(red ? "troisDeath" : "trois");
            },
            button);
    }

    PressArbiter::enlist(button, [this] {
        return menus::enabled(*this) && !gameFlag("HelpShown") ? PressArbiter::Role::CONTROL : PressArbiter::Role::NONE;
    });
    // The button acts at the release of its own press (decided as the press
    // is made: not one over a page, nor one of a click that acted elsewhere).
    addMouseOverActorListener(button, [this, button](int state, velmora::ListenerList<int>&) {
        // Only a press that the arbiter gives to this button is remembered, by its number.
        if (state == MOUSE_PRESSED && PressArbiter::mine(button)) press_ = PressArbiter::press();
    });
    addMouseOverActorListener(button, [this, button](int state, velmora::ListenerList<int>&) {
        if (state != MOUSE_RELEASED || !menus::enabled(*this) || gameFlag("HelpShown")) return;
        // Zero means no press began here, and a different number means a newer press has begun
        // since. If press 7 began here and press 8 began elsewhere, a release of 8 over this
        // button is ignored.
        if (press_ == 0 || press_ != PressArbiter::press() || !PressArbiter::mine(button)) return;
        // Cleared before acting, so one press cannot open the level twice.
        press_ = 0;
        click();
    });
    addMouseOverActorListener(button, [this, button](int state, velmora::ListenerList<int>&) {
        if (state != MOUSE_ENTERED || !menus::enabled(*this) || gameFlag("HelpShown")) return;
        // Level 0 has no quote.
        if (_StarsNumber >= GOLD && _level >= FIRST_QUOTE_LEVEL && _level <= LAST_QUOTE_LEVEL)
            say(quotePanel(), "ActorEvents_720", "_customBlock_ShowAchievmentAt",
                {Value(_level), Value(button->getY() + 32)});
    });
    addMouseOverActorListener(button, [this](int state, velmora::ListenerList<int>&) {
        // The level goes with the exit: the panel hides only this button's quote.
        if (state == MOUSE_LEFT && menus::enabled(*this) && !gameFlag("HelpShown"))
            say(quotePanel(), "ActorEvents_720", "_customBlock_HideAchievment", {Value(_level)});
    });
    // Checked at each update because LevelNumber can rise while the buttons are on screen, for
    // instance through the recovery. The animation is set only when it differs, so the current one
    // is not set again all the time.
    addWhenUpdatedListener(nullptr, [this, button](double, velmora::ListenerList<double>&) {
        if (!menus::enabled(*this)) return;
        const char* look = gameNum("LevelNumber") >= _level ? "vert" : "rouge";
        if (button->getAnimation() != look) button->setAnimation(look);
    });
}

// Opens the level or refuses it. A player without progress who has armed the recovery gets it
// here, from the level clicked, before the usual test.
void LevelButton::click() {
    velmora::Actor* button = menus::ownActor(*this);
    if (!button) return;
    // Read before the recovery, which raises LevelNumber itself. The value stays the old one, so
    // the test for an open level needs its second half to let the recovered level through.
    const double unlocked = gameNum("LevelNumber");
    if (unlocked < 1 && recoveryArmed()) _customBlock_Cheat();
    const bool open = unlocked >= _level || (unlocked < 1 && recoveryArmed());
    if (!open) {
        // The arbiter decides whether a refusal is to be heard and seen; the button itself opens
        // nothing either way.
        if (PressArbiter::refused()) {
            shoutToScene("_customEvent_SoundClickFalse");
            velmora::Script::startShakingScreen(0.005, 0.1);
        }
        return;
    }
    PressArbiter::acted();
    shoutToScene("_customEvent_SoundClick");
    button->growTo(1.5, 1.5, 0.2);
    // The 0.1 s fade starts halfway through the 0.2 s growth, so both end together.
    runLater(100, [button](velmora::TimedTask&) { button->fadeTo(0, 0.1); }, button);
    const auto* scene = _SCENE.isObject() ? _SCENE.objectAs<velmora::Scene>() : nullptr;
    if (!scene) {
        platform::trace("Level button " + std::to_string(_level) + " names no scene to open");
        return;
    }
    switchSceneWithFades(scene->ID, 1, 1);
}

// For level 5 the entries 0 to 4 become 3, later entries keep their values, and LevelNumber rises
// to 5 if it was lower. For level 0 no medal is touched, but the help pages are still unlocked and
// the progress saved.
void LevelButton::_customBlock_Cheat() {
    const auto n = static_cast<long long>(std::trunc(_level));
    if (n > 0) {
        const velmora::ListPtr medals = storedList("MedalsPerLevel");
        // The list is only ever lengthened, since a resize to a smaller n would drop the medals of
        // higher levels.
        if (medals->size() < static_cast<std::size_t>(n)) medals->resize(static_cast<std::size_t>(n), Value(0));
        for (long long i = 0; i < n; ++i) (*medals)[static_cast<std::size_t>(i)] = Value(static_cast<int>(GOLD));
    }
    setGame("MaxHelpV", Value(4));
    setGame("MaxHelpR", Value(6));
    // The recovered progress is the player's again at once: the clicked level
    // counts as reached (its board raises it as it starts anyway) and all of it
    // goes to the store now, not with the next won board, which may never come.
    if (n > gameNum("LevelNumber")) setGame("LevelNumber", Value(static_cast<double>(n)));
    saveProgress();
}

const velmora::ClassRecord& LevelButton::record() {
    using Self = LevelButton;
    static const velmora::ClassRecord& r = velmora::ClassInfo<Self>("LevelButton")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_SCENE", &Self::_SCENE, "SCENE")
                                               .field("_level", &Self::_level, "level")
                                               .field("_StarBonus", &Self::_StarBonus, "StarBonus")
                                               .field("_StarsNumber", &Self::_StarsNumber, "StarsNumber")
                                               .method("_customBlock_Cheat", &Self::_customBlock_Cheat)
                                               .registerClass();
    return r;
}

}  // namespace game
