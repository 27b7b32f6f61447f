#include "scripts/endlevel/BoardEnding.h"

#include <algorithm>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/common/SceneLayerFade.h"
#include "utils/ClassInfo.h"
#include "utils/ClassRegistry.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Script;
using velmora::TimedTask;

namespace {

constexpr const char* kWho = "LunvekBoardVictory";
constexpr const char* kBlack = "black";
constexpr double STARS_X = 255, STARS_Y = 288;
constexpr double PICTURE_X = 255, PICTURE_Y = 128;
constexpr double TITLE_X = 64, TITLE_Y = 207, SCORE_X = 64, SCORE_Y = 227;
// The end texts stack in the band between the victory picture (its bottom at
// 172) and the medal stars (their top near 275), centred in it: a title of
// two lines pushes the score down instead of running under it.
constexpr double END_TEXTS_TOP = 174, END_TEXTS_BOTTOM = 272, END_TEXTS_GAP = 2;
constexpr double BANNER_X = 895, BANNER_Y = 340;
// The banner follows the end texts by 1.5 s (or a gold written later).
constexpr double BANNER_DELAY_MS = 1500;
constexpr int END_TEXT_TYPE = 5;

Value gauge() { return game::sayToScene("Board_LevelManager", "_customBlock_GetSyringe"); }

// The height of a text actor's laid-out lines, in game pixels (0 without a label).
double textHeight(velmora::Actor* text) {
    return liveActor(text) && text->label ? text->label->layoutHeight() / velmora::Engine::SCALE : 0;
}

void stackEndTexts(velmora::Actor* title, velmora::Actor* score) {
    const double titleHeight = textHeight(title), scoreHeight = textHeight(score);
    if (titleHeight <= 0 || scoreHeight <= 0) return;
    const double block = titleHeight + END_TEXTS_GAP + scoreHeight;
    const double top = END_TEXTS_TOP + std::max(0.0, (END_TEXTS_BOTTOM - END_TEXTS_TOP - block) / 2);
    title->setY(top);
    score->setY(top + titleHeight + END_TEXTS_GAP);
}

void fadeBlack(double alpha, double seconds) {
    // A scene without the layer dims nothing (the fallback would dim the interface).
    SceneLayerFade(kWho).fade(kBlack, alpha, seconds);
}

}  // namespace

void BoardEnding::init() {
    _Ended = false;
    _BannerDue = _BannerShown = false;
    setGame("Etat", Value("defaite"));
    fadeBlack(0, 0);
}

bool BoardEnding::endOnce(const char* result) {
    if (_Ended) {
        platform::trace(std::string(kWho) + ": the board has ended already; a later " + result + " is ignored");
        return false;
    }
    _Ended = true;
    return true;
}

void BoardEnding::_customEvent_Looser() {
    if (!endOnce("defeat")) return;
    for (velmora::Actor* retry : liveActorsOfType(RETRY)) game::shout(retry, "_customEvent_reloadButton");
    setGame("Etat", Value("defaite"));
    if (Script::engine) Script::engine->shakeScreen(0.005, 1);
    game::say(gauge(), "Syringe_Code", "_customBlock_BreakSyringeOnFailure");
}

void BoardEnding::_customEvent_Victory() {
    if (!endOnce("victory")) return;
    setGame("Etat", Value("victoire"));
    platform::trace("Victory " + game::sayToScene("Board_LevelManager", "_customBlock_GetScore").toString());
    game::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");

    // The tokens fly from the gauge to the end-of-level button; without their
    // own behaviour they would stand still over the gauge.
    if (velmora::ClassRegistry::find("CheeringToken")) {
        for (int i = 0; i < TOKENS; ++i) {
            Script::runLater(i * 20, [](TimedTask&) {
                Value g = gauge();
                double x = num(game::say(g, "Syringe_Code", "_customBlock_GetJaugeCenterX"));
                double y = num(game::say(g, "Syringe_Code", "_customBlock_GetJaugeCenterY"));
                game::say(createInFront(TOKEN, x, y), "ActorEvents_201", "_customBlock_SendToNextLevel");
            });
        }
    }
    Script::runLater(700, [](TimedTask&) {
        for (velmora::Actor* g : liveActorsOfType(GAUGE))
            game::say(g, "Syringe_Code", "_customBlock_SendStarsToVictory", {Value(STARS_X), Value(STARS_Y)});
    });
    Script::playSoundOnChannel(Script::getSound(SOUND), SOUND_CHANNEL);
    Script::setVolumeForChannel(1, SOUND_CHANNEL);
    fadeBlack(0.8, 1);
    if (velmora::Actor* picture = createInFront(PICTURE, 0, 0)) {
        picture->setXCenter(PICTURE_X);
        picture->setYCenter(PICTURE_Y);
    }
    for (int burst = 0; burst < BURSTS; ++burst) {
        _artifice1x = Script::randomInt(190, 315);
        _artifice1y = Script::randomInt(113, 143);
        for (int p = 0; p < PARTICLES; ++p) createInFront(FIREWORK, _artifice1x, _artifice1y);
    }
    Script::runLater(1000, [this](TimedTask&) { endTexts(); });
}

void BoardEnding::endTexts() {
    velmora::Actor* title = createInFront(TEXT, TITLE_X, TITLE_Y);
    game::say(title, "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(double(END_TEXT_TYPE)), Value(text(game::sayToScene("Board_LevelManager", "_customBlock_GetEndLevelText")))});
    velmora::Actor* score = createInFront(TEXT, SCORE_X, SCORE_Y);
    game::say(score, "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(double(END_TEXT_TYPE)), Value(text(game::sayToScene("Board_LevelManager", "_customBlock_GetScoreText")))});
    stackEndTexts(title, score);
    if (flag(game::sayToScene("Level_Number", "_customBlock_GetNewHighScore"))) game::say(score, "TextHelp_Code", "_customBlock_GlowText");
    // A gold medal written by now brings its banner 1.5 s after these texts.
    // Tokens still flying (a long chain, a late virus reward) may write it
    // later: then the banner comes as soon as it is written (the medal's
    // writer says so), once.
    Script::runLater(BANNER_DELAY_MS, [this](TimedTask&) {
        _BannerDue = true;
        if (flag(game::sayToScene("Level_Number", "_customBlock_GetUnlockedGoldMedal"))) showBanner();
    });
}

void BoardEnding::_customEvent_GoldMedalUnlocked() {
    if (_BannerDue) showBanner();
}

void BoardEnding::showBanner() {
    if (_BannerShown) return;
    _BannerShown = true;
    velmora::Actor* banner = createInFront(BANNER, BANNER_X, BANNER_Y);
    game::say(banner, "ActorEvents_722", "_customBlock_SetAchivementText",
        {Value(num(game::sayToScene("Level_Number", "_customBlock_GetLevelNumber")))});
}

const velmora::ClassRecord& BoardEnding::record() {
    using T = BoardEnding;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("BoardEnding")
                                               .base(velmora::SceneScript::record())
                                               .field("_artifice1x", &T::_artifice1x, "artifice1x")
                                               .field("_artifice1y", &T::_artifice1y, "artifice1y")
                                               .field("_Ended", &T::_Ended)
                                               .field("_BannerDue", &T::_BannerDue)
                                               .field("_BannerShown", &T::_BannerShown)
                                               .method("_customEvent_Victory", &T::_customEvent_Victory)
                                               .method("_customEvent_Looser", &T::_customEvent_Looser)
                                               .method("_customEvent_GoldMedalUnlocked", &T::_customEvent_GoldMedalUnlocked)
                                               .registerClass();
    return r;
}

}  // namespace game
