/*
 * Runs the title scene: it keeps three background layers fading on timers, raises the base music
 * and restores the language shown on the flags. init starts the fades at once but leaves the
 * flags, version text and damage notice to a task 100 ms later. A language choice goes through
 * _customBlock_SetLangage, which updates the actors, stores the value and saves only on a change.
 */
#include "scripts/menus/TitleScene.h"

#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "scripts/common/SceneChange.h"
#include "scripts/menus/StartupScene.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
constexpr int TITLE_SCENE = 3;
constexpr int FRENCH_FLAG = 437;
constexpr int ENGLISH_FLAG = 440;
constexpr int LANGUAGE_GROUP = 7;
constexpr double VERSION_TEXT_STYLE = 7;
// Has to match FIRST_MUSIC_CHANNEL in StartupScene.cpp, or the fade in init would miss the base
// loop.
constexpr int BASE_MUSIC_CHANNEL = 9;

// Dividing by 100.0 keeps the fraction: a draw of 73 gives 0.73, where an integer division would
// give 0.
double percent(int low, int high) { return velmora::Script::randomInt(low, high) / 100.0; }
}  // namespace

void TitleScene::init() {
    setGame("GamePlay", Value(false));
    menus::fadeLayerTo("backCity2", percent(50, 100), 2);
    menus::fadeLayerTo("Bleu", 0.75, 5);
    menus::fadeLayerTo("backShadow", percent(60, 100), 4);
    velmora::Script::fadeSoundOnChannel(BASE_MUSIC_CHANNEL, 6, 50);
    runLater(5000, [](velmora::TimedTask&) { menus::fadeLayerTo("Bleu", 1, 5); });
    runLater(100, [this](velmora::TimedTask&) {
        if (!menus::enabled(*this)) return;
        if (velmora::Actor* flag = lastLiveActorOfType(FRENCH_FLAG)) _FrenchFlag = Value::object(flag);
        if (velmora::Actor* flag = lastLiveActorOfType(ENGLISH_FLAG)) _EnglishFlag = Value::object(flag);
        // Comes after both flag lookups because it sends the looks to the stored flags. A language
        // that is already set is passed back unchanged, so entering the title does not save.
        _customBlock_SetLangage(gameNum("Langage"));
        for (velmora::Actor* version : liveActorsOfType(TEXT_ACTOR_TYPE))
            say(version, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(VERSION_TEXT_STYLE), Value(_GameVersion)});
        if (StartupScene::takeDamagedStore())
            showNotice("Your saved progress was damaged; what could be read was kept.",
                       "Votre progression enregistr~x00e9e ~x00e9tait ab~x00eem~x00e9e~x00a0; ce qui a pu ~x00eatre lu "
                       "est conserv~x00e9.");
    });
    addKeyStateListener("enter", [this](bool pressed, bool, velmora::ListenerList<bool, bool>&) {
        if (pressed && menus::enabled(*this)) switchSceneWithFades(TITLE_SCENE, 0.5, 0.5);
    });
    runPeriodically(2000, [this](velmora::TimedTask&) {
        if (menus::enabled(*this)) menus::fadeLayerTo("backCity2", percent(50, 100), 2);
    });
    runPeriodically(4000, [this](velmora::TimedTask&) {
        if (menus::enabled(*this)) menus::fadeLayerTo("backShadow", percent(30, 100), 4);
    });
    // Fading down for 5 s and back up for 5 s fills the 10000 ms period, so one round ends as the
    // next begins. The inner task has no enabled check, so a round once begun is finished.
    runPeriodically(10000, [this](velmora::TimedTask&) {
        if (!menus::enabled(*this)) return;
        menus::fadeLayerTo("Bleu", 0.75, 5);
        runLater(5000, [](velmora::TimedTask&) { menus::fadeLayerTo("Bleu", 1, 5); });
    });
}

// Takes 1 for French and 0 for English. Another value leaves both flags as they are, yet is still
// sent to the language pictures and stored.
void TitleScene::_customBlock_SetLangage(double x) {
    if (x == 1) {
        say(_EnglishFlag, "Flag_Code", "_customBlock_LookDesactivated");
        say(_FrenchFlag, "Flag_Code", "_customBlock_LookActivated");
    } else if (x == 0) {
        say(_FrenchFlag, "Flag_Code", "_customBlock_LookDesactivated");
        say(_EnglishFlag, "Flag_Code", "_customBlock_LookActivated");
    }
    for (velmora::Actor* picture : liveActorsOfGroup(LANGUAGE_GROUP))
        say(picture, "Switch_LangageAnimation", "_customBlock_SetLangage", {Value(x)});
    // Has to be worked out before setGame overwrites the old value. Going from 0 to 1 saves,
    // choosing 1 again does not, and an unset attribute counts as a change.
    const bool changed = velmora::Script::getGameAttribute("Langage").isNull() || gameNum("Langage") != x;
    setGame("Langage", Value(x));
    // The player's choice outlives a quit.
    if (changed) saveProgress();
}

const velmora::ClassRecord& TitleScene::record() {
    using Self = TitleScene;
    static const velmora::ClassRecord& r = velmora::ClassInfo<Self>("TitleScene")
                                               .base(SceneScript::record())
                                               .field("_play", &Self::_play, "play")
                                               .field("_FrenchFlag", &Self::_FrenchFlag, "FrenchFlag")
                                               .field("_EnglishFlag", &Self::_EnglishFlag, "EnglishFlag")
                                               .field("_TempNumber", &Self::_TempNumber, "TempNumber")
                                               .field("_GameVersion", &Self::_GameVersion, "GameVersion")
                                               .rawMethod("_customBlock_SetLangage",
                                                          [](Self& self, velmora::Args args) {
                                                              // A call without arguments selects 0, which is
                                                              // English.
                                                              self._customBlock_SetLangage(args.empty() ? 0 : num(args[0]));
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
