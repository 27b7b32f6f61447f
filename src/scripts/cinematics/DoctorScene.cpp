#include "scripts/cinematics/DoctorScene.h"

#include <iterator>
#include <string>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/common/SceneChange.h"
#include "scripts/common/SceneLayerFade.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Script;
using velmora::TimedTask;

namespace {

constexpr const char* kCityLayers[] = {"Bleu", "backCity2", "cityscape"};
// How long the city and its particles show before the change of scene, and its fade-out.
constexpr int CITY_HOLD_MS = 5000;
constexpr double CITY_FADE_S = 3;
// The ending's lines, one per beat: the doctor's death, the city's return,
// the particles. Each fades in where the one before faded out.
struct EndLine {
    const char* english;
    const char* french;
};
constexpr EndLine kEndLines[] = {
    {"Dose after dose, the vaccine reaches the whole city.", "Dose apr~x00e8s dose, le vaccin gagne toute la ville."},
    {"Little by little, the city's lights come back on.", "Peu ~x00e0 peu, les lumi~x00e8res de la ville se rallument."},
    {"Thank you for playing to the end.", "Merci d'avoir jou~x00e9 jusqu'au bout."},
};
constexpr int END_TEXT_FADE_MS = 500;
// The lines stand lower than the cinematic's captions: below the lit windows
// of the city that fades in behind them, on its dark foot.
constexpr double END_TEXT_TOP = 392;
// The first line comes as the cinematic's last caption has faded out (over 1 s).
constexpr int FIRST_END_TEXT_MS = 500;

void fadeCity(double alpha, double seconds) {
    SceneLayerFade fader("SceneEvents_124");
    for (const char* name : kCityLayers) fader.fade(name, alpha, seconds);
}

void playLoop(int sound, double special, double percent) {
    game::sayToScene("Sound_Manager", "_customBlock__PlayLoop", {Script::getSound(sound), Value(special), Value(percent)});
}

void fadeSpecial(double special, double percent, double seconds) {
    game::sayToScene("Sound_Manager", "_customBlock_FadeSpecialToLevel", {Value(special), Value(percent), Value(seconds)});
}

}  // namespace

bool DoctorScene::enabled() const { return behaviorEnabled(*this); }

void DoctorScene::init() {
    _lancertovaki = false;
    setGame("LevelNumber", Value(double(LAST_LEVEL)));
    setGame("GamePlay", Value(false));
    Script::fadeSoundOnChannel(9, 2, 0);
    Script::runLater(100, [](TimedTask&) { playLoop(DOCTOR_MUSIC, 1, 100); });
    fadeCity(0, 0);
    Script::runPeriodically(1000, [this](TimedTask&) {
        if (!enabled() || !_lancertovaki) return;
        createOnLayer(PARTICLE, Script::randomInt(40, 500), 430, "tovo");
    });
}

void DoctorScene::_customBlock_KillDoctor() {
    Script::fadeSoundOnChannel(1, 5, 0);
    playLoop(ENDING_MUSIC, 2, 100);
    if (_EndAnimation) return;
    _EndAnimation = true;
    for (velmora::Actor* doctor : liveActorsOfType(DOCTOR)) game::say(doctor, "Doctor_Code", "_customBlock_KillDoctor");
    for (velmora::Actor* character : liveActorsOfType(INTRO_CHARACTER))
        character->fadeTo(0, 3, velmora::Easing::linear);
    // The ending plays on for about half a minute with no button to press: a
    // line of text stays up all along, so that the player sees the story go
    // on rather than a game that hangs (an addition to the doctor's sequence).
    Script::runLater(FIRST_END_TEXT_MS, [this](TimedTask&) { showEndText(0); });
}

void DoctorScene::showEndText(std::size_t beat) {
    if (beat >= std::size(kEndLines)) return;
    const std::string line = inLanguage(kEndLines[beat].english, kEndLines[beat].french);
    velmora::Actor* caption = lastLiveActorOfType(CAPTION);
    if (!caption || line.empty()) return;
    caption->fadeTo(0, END_TEXT_FADE_MS / 1000.0, velmora::Easing::linear);
    ActorHandle handle(caption);
    Script::runLater(
        END_TEXT_FADE_MS,
        [handle, line](TimedTask&) {
            velmora::Actor* box = handle.get();
            if (!box) return;
            game::say(box, "Text_Code", "_customBlock_SetText", {Value(line)});
            box->setY(END_TEXT_TOP);
            box->fadeTo(1, END_TEXT_FADE_MS / 1000.0, velmora::Easing::linear);
        },
        caption);
}

void DoctorScene::_customBlock_DoctorDead() {
    fadeCity(1, 10);
    fadeSpecial(1, 0, 2);
    showEndText(1);
    // The scene's tasks end with the scene, and this behaviour lives as long as it.
    Script::runLater(10000, [this](TimedTask&) {
        _lancertovaki = true;
        playLoop(CITY_MUSIC, 3, 0);
        fadeSpecial(3, 20, 4);
        showEndText(2);
        // The city with its rising particles holds a few seconds, then the
        // picture and both loops fade out together into the quote scene. A
        // 12 s hold and a 15 s fade-out left the player up to 25 s on an
        // empty, darkening city with nothing to say that the game went on.
        Script::runLater(CITY_HOLD_MS, [](TimedTask&) {
            switchSceneWithFades(QUOTE_SCENE, CITY_FADE_S, 1);
            fadeSpecial(2, 0, CITY_FADE_S);
            fadeSpecial(3, 0, CITY_FADE_S);
        });
    });
}

const velmora::ClassRecord& DoctorScene::record() {
    using T = DoctorScene;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("DoctorScene")
                                               .base(velmora::SceneScript::record())
                                               .field("_EndAnimation", &T::_EndAnimation, "EndAnimation")
                                               .field("_lancertovaki", &T::_lancertovaki, "lancertovaki")
                                               .field("_TovakiNumber", &T::_TovakiNumber, "TovakiNumber")
                                               .field("_TovakiSpeed", &T::_TovakiSpeed, "TovakiSpeed")
                                               .method("_customBlock_KillDoctor", &T::_customBlock_KillDoctor)
                                               .method("_customEvent_specialSceneEnding", &T::_customEvent_specialSceneEnding)
                                               .method("_customBlock_DoctorDead", &T::_customBlock_DoctorDead)
                                               .registerClass();
    return r;
}

}  // namespace game
