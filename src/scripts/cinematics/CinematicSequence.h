#pragma once
// The caption sequence of a cinematic: one caption per OK, in the player's
// language, the phase counter that the slide actors advance, the cinematic's
// music, and its end (the next scene, or the scene's own ending).
#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CinematicSequence : public velmora::SceneScript {
public:
    static constexpr int CAPTION = 219, OK_BUTTON = 101, TITLE_SCENE = 3;

    CinematicSequence();

    Value _NextScene;
    velmora::ListPtr _TextSequence_En, _TextSequenceFr;
    double _TextIndex = 0;
    ActorHandle _TextBox;
    double _phase = 0;
    Value _CinematicSound;
    double _CinematicSoundLevel = 100;
    bool _TriggerSceneEventOnEnd = false;

    void init() override;
    void PrintNextText();
    void KillButtonOk();
    void GoToNextLevel();

    static const velmora::ClassRecord& record();

private:
    // The captions of the player's language: English for 0 or no language,
    // French for 1 (the English ones when there are no French captions), none otherwise.
    velmora::ListPtr captions();
    bool warnedFrench_ = false;
};

}  // namespace game
