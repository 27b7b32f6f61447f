/*
 * Prepares the behaviour classes for use by the engine and clears two pieces of state that an
 * earlier run may have left. Control passes through registerGameClasses: first the press and scene
 * change state is reset, then the record() functions are called in turn. In BoardBackdrop,
 * BoardHelpButton and BoardLevelManager, record() builds the class's description, with its base
 * and fields, on the first call and hands back that same description later. Classes are then
 * reached by text name, so a behaviour has to be recorded before the first scene that asks for it.
 */
#include "scripts/GameClasses.h"

#include "scripts/board/BoardBackdrop.h"
#include "scripts/board/BoardHelpButton.h"
#include "scripts/board/BoardLevelManager.h"
#include "scripts/board/FirstHalfBoardScene.h"
#include "scripts/board/LevelProgress.h"
#include "scripts/board/MemorisationPhase.h"
#include "scripts/board/MemorisationTimeBar.h"
#include "scripts/board/NewsBoardScene.h"
#include "scripts/board/RetryButton.h"
#include "scripts/board/SecondHalfBoardScene.h"
#include "scripts/cards/BoardCard.h"
#include "scripts/cards/CardDealer.h"
#include "scripts/cards/CardHint.h"
#include "scripts/cards/CardSelection.h"
#include "scripts/cards/CardSheet.h"
#include "scripts/characters/BoardIntroCharacter.h"
#include "scripts/characters/CardCharacter.h"
#include "scripts/characters/Doctor.h"
#include "scripts/characters/OtherPersonSheet.h"
#include "scripts/characters/PersonSheet.h"
#include "scripts/characters/SpeechBubble.h"
#include "scripts/cinematics/ChapterTitleCard.h"
#include "scripts/cinematics/CinematicFlicker.h"
#include "scripts/cinematics/CinematicSequence.h"
#include "scripts/cinematics/ClosingScene.h"
#include "scripts/cinematics/CrossFadingPicture.h"
#include "scripts/cinematics/DoctorScene.h"
#include "scripts/cinematics/FivePictureSlide.h"
#include "scripts/cinematics/ProjectorSlide.h"
#include "scripts/cinematics/RisingParticle.h"
#include "scripts/cinematics/ShowcasePicture.h"
#include "scripts/cinematics/SlideShowScene.h"
#include "scripts/cinematics/ZoomingPicture.h"
#include "scripts/common/CaptionText.h"
#include "scripts/common/CentringTool.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "scripts/common/EmptyActorSheet.h"
#include "scripts/common/EmptySceneSheet.h"
#include "scripts/common/OtherEmptySceneSheet.h"
#include "scripts/common/StyledText.h"
#include "scripts/decoration/FlickeringLight.h"
#include "scripts/decoration/HoverZoom.h"
#include "scripts/decoration/LanguagePicture.h"
#include "scripts/decoration/PopIn.h"
#include "scripts/decoration/SoftFlickeringLight.h"
#include "scripts/decoration/Spark.h"
#include "scripts/endlevel/BoardEnding.h"
#include "scripts/endlevel/EndOfLevelButton.h"
#include "scripts/endlevel/FireworksParticle.h"
#include "scripts/endlevel/VictoryPicture.h"
#include "scripts/gauge/GraduationMark.h"
#include "scripts/gauge/MedalStar.h"
#include "scripts/gauge/SyringeGauge.h"
#include "scripts/gauge/SyringeGaugeSheet.h"
#include "scripts/help/HelpArrow.h"
#include "scripts/help/HelpCloseButton.h"
#include "scripts/help/HelpControl.h"
#include "scripts/help/HelpDisplay.h"
#include "scripts/help/HelpSketch.h"
#include "scripts/help/InfectionTypeTable.h"
#include "scripts/help/RedTokensHelpSheet.h"
#include "scripts/help/WorryingVirusHelpSheet.h"
#include "scripts/infection/BoardInfection.h"
#include "scripts/infection/CardInfection.h"
#include "scripts/infection/InfectionLabel.h"
#include "scripts/infection/Pill.h"
#include "scripts/infection/Virus.h"
#include "scripts/infection/VirusPopIn.h"
#include "scripts/levelselect/DoctorSceneButton.h"
#include "scripts/levelselect/LevelButton.h"
#include "scripts/levelselect/LevelSelectionScene.h"
#include "scripts/levelselect/RecoveryOffer.h"
#include "scripts/menus/BackButton.h"
#include "scripts/menus/BackToTitleButton.h"
#include "scripts/menus/ClosingSceneButton.h"
#include "scripts/menus/FlagPicture.h"
#include "scripts/menus/LanguageFlag.h"
#include "scripts/menus/LevelsButton.h"
#include "scripts/menus/LoadingLogo.h"
#include "scripts/menus/NewGameButton.h"
#include "scripts/menus/OkButton.h"
#include "scripts/menus/QuotesButton.h"
#include "scripts/menus/ResetConfirmationScene.h"
#include "scripts/menus/StartupScene.h"
#include "scripts/menus/TitleLogo.h"
#include "scripts/menus/TitleScene.h"
#include "scripts/movement/AlwaysSimulate.h"
#include "scripts/movement/HorizontalPatrol.h"
#include "scripts/movement/HorizontalWalk.h"
#include "scripts/movement/VerticalPatrol.h"
#include "scripts/quotes/AccountLinkButton.h"
#include "scripts/quotes/DevelopmentLogLinkButton.h"
#include "scripts/quotes/EditionLinkButton.h"
#include "scripts/quotes/QuoteLinkButton.h"
#include "scripts/quotes/QuotePanel.h"
#include "scripts/quotes/QuoteScene.h"
#include "scripts/quotes/QuoteShareButton.h"
#include "scripts/quotes/QuoteTexts.h"
#include "scripts/quotes/UnlockBanner.h"
#include "scripts/sound/HoverMusic.h"
#include "scripts/sound/SoundManager.h"
#include "scripts/tokens/CheeringToken.h"
#include "scripts/tokens/RedCounter.h"

namespace game {

// A second call registers nothing twice where record() keeps its result in a function-local
// static: the first call initialises the static and later calls return the same reference. The
// list is written out because a class joins the registry through its record(). Leaving a class out
// gives no error at compile time; the lookup by name fails at run time instead.
void registerGameClasses() {
    // A new game starts with no double click under way, and no scene change kept.
    PressArbiter::resetStatics();
    // Both resets sit outside the records' statics, so they take effect on each call of this
    // function, also when a second game starts in the same process and the registrations below
    // have already been done.
    resetSceneChanges();
    // Each game behaviour class adds its record() call here, in class-name order.
    AccountLinkButton::record();
    AlwaysSimulate::record();
    BackButton::record();
    BackToTitleButton::record();
    // BoardBackdrop::record() names SceneScript::record() as its base, so the base record is built
    // first from inside this call. The name order of the list therefore need not put bases before
    // derived classes.
    BoardBackdrop::record();
    BoardCard::record();
    BoardEnding::record();
    // BoardButton, the base of this class, has no line here: it is abstract, with three pure
    // virtual methods, and cannot be made by name. The record of BoardHelpButton gives ActorScript
    // as its base and lists the inherited _Entered field itself.
    BoardHelpButton::record();
    BoardInfection::record();
    BoardIntroCharacter::record();
    // Other scripts reach this class's methods by text, such as _customBlock_GetInfectionType,
    // which the help button asks of the scene. Renaming a method in its record breaks such callers
    // at run time without a compile error.
    BoardLevelManager::record();
    CaptionText::record();
    CardCharacter::record();
    CardDealer::record();
    CardHint::record();
    CardInfection::record();
    CardSelection::record();
    CardSheet::record();
    CentringTool::record();
    ChapterTitleCard::record();
    // BoardLevelManager looks up the name CheeringToken before it makes a token. If the lookup
    // fails, the points are still counted but no token is sent to the gauge.
    CheeringToken::record();
    CinematicFlicker::record();
    CinematicSequence::record();
    ClosingScene::record();
    ClosingSceneButton::record();
    CrossFadingPicture::record();
    DevelopmentLogLinkButton::record();
    Doctor::record();
    DoctorScene::record();
    DoctorSceneButton::record();
    EditionLinkButton::record();
    EmptyActorSheet::record();
    EmptySceneSheet::record();
    EndOfLevelButton::record();
    FireworksParticle::record();
    FirstHalfBoardScene::record();
    FivePictureSlide::record();
    FlagPicture::record();
    FlickeringLight::record();
    GraduationMark::record();
    HelpArrow::record();
    HelpCloseButton::record();
    HelpControl::record();
    // BoardLevelManager looks up HelpDisplay by name and asks it whether a help page was shown
    // before. If the name is not found it takes the page as shown, and the board starts without
    // its opening help.
    HelpDisplay::record();
    HelpSketch::record();
    HorizontalPatrol::record();
    HorizontalWalk::record();
    HoverMusic::record();
    HoverZoom::record();
    InfectionLabel::record();
    InfectionTypeTable::record();
    LanguageFlag::record();
    LanguagePicture::record();
    LevelButton::record();
    LevelProgress::record();
    LevelSelectionScene::record();
    LevelsButton::record();
    LoadingLogo::record();
    MedalStar::record();
    MemorisationPhase::record();
    MemorisationTimeBar::record();
    NewGameButton::record();
    NewsBoardScene::record();
    OkButton::record();
    OtherEmptySceneSheet::record();
    OtherPersonSheet::record();
    PersonSheet::record();
    Pill::record();
    PopIn::record();
    ProjectorSlide::record();
    QuoteLinkButton::record();
    QuotePanel::record();
    QuoteScene::record();
    QuoteShareButton::record();
    QuoteTexts::record();
    QuotesButton::record();
    RecoveryOffer::record();
    RedCounter::record();
    RedTokensHelpSheet::record();
    ResetConfirmationScene::record();
    RetryButton::record();
    RisingParticle::record();
    SecondHalfBoardScene::record();
    ShowcasePicture::record();
    SlideShowScene::record();
    SoftFlickeringLight::record();
    SoundManager::record();
    Spark::record();
    SpeechBubble::record();
    StartupScene::record();
    StyledText::record();
    SyringeGauge::record();
    SyringeGaugeSheet::record();
    TitleLogo::record();
    TitleScene::record();
    UnlockBanner::record();
    VerticalPatrol::record();
    VictoryPicture::record();
    Virus::record();
    VirusPopIn::record();
    WorryingVirusHelpSheet::record();
    ZoomingPicture::record();
}

}  // namespace game
