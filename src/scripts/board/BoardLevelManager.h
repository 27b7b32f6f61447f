#pragma once
// The hub of a board: holds the level's parameters, shows the intro, has the
// cards dealt, offers the level's help page, launches the memorisation,
// keeps the score and the cheering-token sequence, computes the infection
// ratio and decides the end of the board. Other board behaviours reach it
// by name ("Board_LevelManager").
#include <memory>
#include <string>

#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"
#include "utils/Value.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class BoardLevelManager : public velmora::SceneScript {
public:
    BoardLevelManager();

    // Level parameters (set by the board scene's data).
    double _CardsSuccession = 0.2;
    double _CardsDuration = 3.0;
    double _ShowStyle = 1.0;
    double _CardsSet = 0;
    double _InfectionType = 0;
    double _InitialInfectionNumber = 0;
    double _TargetScore = 1.0;
    std::string _IntroTextEn = "Get ready!";
    std::string _IntroText_FR = "Pr~x00e9parez-vous !";
    std::string _TitreEN, _TitreFR;
    std::string _Bubble1EN, _Bubble2EN, _Bubble1FR, _Bubble2FR;
    bool _ShowHelp = false;
    Value _HelpDisplay;
    bool _NoPillBonus = false;
    bool _NoRedTovakiBonus = false;
    velmora::ListPtr _ScoreStepsGold;
    velmora::ListPtr _ScoreStepsSilver;

    // Run-time state.
    Value _TextActor;
    Value _TimeBar;
    Value _Syringe;
    Value _RedTovakiCount;
    Value _NextLevelButton;
    bool _CanPlayLevelManager = false;
    bool _PlacementDone = false;
    bool _JustLaunchedHelp = false;
    bool _IsActiveCardLeft = false;
    // The cards were dealt; the intro was confirmed; a confirmation came before the deal.
    bool _Dealt = false;
    bool _IntroConfirmed = false;
    bool _ConfirmPending = false;
    // An end check found no healthy card: the board's end is under way.
    bool _EndDecided = false;

    // Score and cheering tokens.
    double _ScoreReal = 0;
    double _ScoreVisual = 0;
    double _ScoreRedTovaki = 0;
    double _TovakiNumber = 0;
    double _YellowTovakiNumber = 0;
    velmora::ListPtr _LaunchedTovaki;
    double _TempNumber = 0;
    bool _TempBoolean = false;

    void init() override;

    // Level flow.
    void _customEvent_ButtonOk();
    void _customEvent_RemoveHelp();
    void _customBlock_LaunchGame();
    void _customBlock_LaunchHelp();
    void _customEvent_BoardPlacementDone();
    void _customBlock_StartTimeBar(double seconds);
    void _customBlock_CalculateInfectionRatio();
    void _customEvent_CheckEndGame();
    double _customBlock_GetInfectionType();
    std::string _customBlock_GetBubbleTextNumber(double n);
    std::string _customBlock_GetEndLevelText();

    // Score side.
    double _customBlock_AddTovaki(const Value& card);
    void _customBlock___AddOneToScore(bool ordinary, double delay);
    void _customBlock_AddOneToScoreReal();
    void _customBlock_AddRedTovaki();
    void _customBlock_ResetToavki();
    void _customBlock_UpdateScoreDisplay();
    std::string _customBlock_GetScoreText();
    double _customBlock_GetBronzeTargetScore();
    double _customBlock_GetSilverTargetScore();
    double _customBlock_GetGoldTargetScore();

    static const velmora::ClassRecord& record();

private:
    bool enabled() const;
    // The intro in the player's language, with what the show turns face up
    // when that is not every card.
    std::string introText() const;
    void confirmIntro();
    void launchToken(const ActorHandle& card, int i);
    double pairs() const;
};

}  // namespace game
