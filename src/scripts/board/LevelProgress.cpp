#include "scripts/board/LevelProgress.h"

#include <cmath>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Config.h"
#include "models/scene/Scene.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "platform/Trace.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Value;

namespace {

constexpr const char* kWho = "Level_Number";

double target(const char* message) { return num(sayToScene("Board_LevelManager", message)); }

// The list entry as a number; a missing entry counts as 0.
double entry(const velmora::ListPtr& list, int i) {
    return (i >= 0 && i < int(list->size())) ? num((*list)[std::size_t(i)]) : 0.0;
}

}  // namespace

LevelProgress::LevelProgress() = default;

bool LevelProgress::enabled() const { return behaviorEnabled(*this); }

velmora::ListPtr LevelProgress::progressList(const std::string& name) {
    Value v = velmora::Script::getGameAttribute(name);
    velmora::ListPtr list;
    if (v.isList() && v.asList()) {
        list = v.asList();
    } else {
        platform::trace(std::string(kWho) + ": the game attribute " + name +
                            (v.isNull() ? " is missing" : " is not a list") + "; it starts again with " +
                            std::to_string(LEVELS) + " zeros");
        list = Value::list().asList();
        setGame(name, Value(list));
    }
    if (int(list->size()) < LEVELS) {
        if (v.isList())
            platform::trace(std::string(kWho) + ": the game attribute " + name + " holds " +
                                std::to_string(list->size()) + " levels; padded with zeros to " +
                                std::to_string(LEVELS));
        list->resize(LEVELS, Value(0.0));
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        Value& e = (*list)[i];
        if (e.isNumber() && std::isfinite(e.toFloat())) continue;
        platform::trace(std::string(kWho) + ": " + name + "[" + std::to_string(i) +
                            "] is not a number; it counts as 0");
        e = Value(0.0);
    }
    return list;
}

void LevelProgress::init() {
    _Saved = false;
    _UnlockedGoldMedal = false;
    progressList("MedalsPerLevel");
    progressList("ScorePerLevel");
    if (std::isfinite(_LevelNumero) && _LevelNumero >= gameNum("LevelNumber")) setGame("LevelNumber", Value(_LevelNumero));
    // A developer's shortcut to the next board: never in a released game, and it saves nothing.
    addKeyStateListener("right", [this](bool pressed, bool, velmora::ListenerList<bool, bool>&) {
        if (pressed && enabled() && !velmora::Config::releaseMode) switchToNextScene();
    });
}

void LevelProgress::_customBlock_CheckMedalFromScore(double score) {
    const char* star = nullptr;
    if (_Medal < 3 && score >= target("_customBlock_GetGoldTargetScore")) {
        _Medal = 3;
        star = "_customBlock_CreateGoldStar";
    } else if (_Medal < 2 && score >= target("_customBlock_GetSilverTargetScore")) {
        _Medal = 2;
        star = "_customBlock_CreateSilverStar";
    } else if (_Medal < 1 && score >= target("_customBlock_GetBronzeTargetScore")) {
        _Medal = 1;
        star = "_customBlock_CreateBronzeStar";
    }
    if (!star) return;
    say(sayToScene("Board_LevelManager", "_customBlock_GetSyringe"), "Syringe_Code", star);
    // Tokens still flying after the victory may bring a better medal: it is written (and saved) too.
    if (gameText("Etat") == "victoire") _customBlock_SetMedalLevelToGlobal();
}

void LevelProgress::_customBlock_SetMedalLevelToGlobal() {
    velmora::ListPtr medals = progressList("MedalsPerLevel");
    velmora::ListPtr scores = progressList("ScorePerLevel");
    // A game with more boards than the lists hold grows them (the boards
    // between count as 0) rather than losing the win. A level number no list
    // can hold (not a number, below 0, past any game's boards) writes no
    // entry, but the win still unlocks what it can and is saved.
    const bool placed = std::isfinite(_LevelNumero) && _LevelNumero >= 0 && _LevelNumero < MOST_LEVELS;
    const std::size_t i = placed ? std::size_t(_LevelNumero) : 0;
    if (placed) {
        if (medals->size() <= i) medals->resize(i + 1, Value(0.0));
        if (scores->size() <= i) scores->resize(i + 1, Value(0.0));
    } else {
        platform::trace(std::string(kWho) + ": the level number " + std::to_string(_LevelNumero) +
                            " has no place in the per-level lists; no medal or score is written");
    }
    if (placed && _Medal > entry(medals, int(i))) {
        (*medals)[i] = Value(_Medal);
        if (_LevelNumero > 0 && _Medal == 3) {
            _UnlockedGoldMedal = true;
            shoutToScene("_customEvent_GoldMedalUnlocked");
        }
    }
    // An infinite level unlocks nothing: "LevelNumber" is saved as a number.
    if (std::isfinite(_LevelNumero) && _LevelNumero >= gameNum("LevelNumber")) {
        _FirstWin = true;
        setGame("LevelNumber", Value(_LevelNumero + 1));
    }
    const double score = num(sayToScene("Board_LevelManager", "_customBlock_GetScore"));
    if (placed && score > entry(scores, int(i))) {
        (*scores)[i] = Value(score);
        if (!_FirstWin) _NewHighScore = true;
    }
    // Saved at once, not by a later task: timed tasks end with the scene, and
    // the player may leave the board (retry, Enter, the home button) at any
    // moment after the victory. A better medal brought later by a token comes
    // back here and is saved too.
    saveNow();
}

void LevelProgress::saveNow() {
    _Saved = true;
    saveProgress();
}

void LevelProgress::_customEvent_NextScene() {
    if (!_Saved) saveNow();
    switchToNextScene();
}

void LevelProgress::switchToNextScene() {
    auto* scene = _NEXTscene.objectAs<velmora::Scene>();
    if (!scene) {
        platform::trace(std::string(kWho) + ": level " + std::to_string(int(_LevelNumero)) +
                            " names no next scene; the board stays");
        return;
    }
    switchSceneWithFades(scene->ID, 1, 1);
}

const velmora::ClassRecord& LevelProgress::record() {
    using T = LevelProgress;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("LevelProgress")
            .base(velmora::SceneScript::record())
            .field("_LevelNumero", &T::_LevelNumero, "Level to unlock")
            .field("_NEXTscene", &T::_NEXTscene, "NEXTscene")
            .field("_Medal", &T::_Medal, "Medal")
            .field("_Saved", &T::_Saved, "Saved")
            .field("_UnlockedGoldMedal", &T::_UnlockedGoldMedal, "UnlockedGoldMedal")
            .field("_NewHighScore", &T::_NewHighScore, "NewHighScore")
            .field("_FirstWin", &T::_FirstWin, "FirstWin")
            .method("_customBlock_GetLevelNumber", &T::_customBlock_GetLevelNumber)
            .method("_customBlock_CheckMedalFromScore", &T::_customBlock_CheckMedalFromScore)
            .method("_customBlock_SetMedalLevelToGlobal", &T::_customBlock_SetMedalLevelToGlobal)
            .method("_customBlock_GetNewHighScore", &T::_customBlock_GetNewHighScore)
            .method("_customBlock_GetUnlockedGoldMedal", &T::_customBlock_GetUnlockedGoldMedal)
            .method("_customEvent_NextScene", &T::_customEvent_NextScene)
            .registerClass();
    return r;
}

}  // namespace game
