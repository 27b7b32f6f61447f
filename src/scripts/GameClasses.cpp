#include "scripts/GameClasses.h"

#include "scripts/presentation/ActorEvents_101.h"
#include "scripts/rules/ActorEvents_103.h"
#include "scripts/presentation/ActorEvents_108.h"
#include "scripts/presentation/ActorEvents_110.h"
#include "scripts/presentation/ActorEvents_112.h"
#include "scripts/presentation/ActorEvents_114.h"
#include "scripts/presentation/ActorEvents_120.h"
#include "scripts/presentation/ActorEvents_123.h"
#include "scripts/presentation/ActorEvents_155.h"
#include "scripts/rules/ActorEvents_161.h"
#include "scripts/rules/ActorEvents_163.h"
#include "scripts/presentation/ActorEvents_2.h"
#include "scripts/rules/ActorEvents_201.h"
#include "scripts/presentation/ActorEvents_210.h"
#include "scripts/presentation/ActorEvents_263.h"
#include "scripts/presentation/ActorEvents_267.h"
#include "scripts/presentation/ActorEvents_316.h"
#include "scripts/presentation/ActorEvents_330.h"
#include "scripts/presentation/ActorEvents_332.h"
#include "scripts/presentation/ActorEvents_335.h"
#include "scripts/presentation/ActorEvents_338.h"
#include "scripts/presentation/ActorEvents_34.h"
#include "scripts/presentation/ActorEvents_340.h"
#include "scripts/presentation/ActorEvents_360.h"
#include "scripts/rules/ActorEvents_428.h"
#include "scripts/presentation/ActorEvents_362.h"
#include "scripts/presentation/ActorEvents_435.h"
#include "scripts/rules/ActorEvents_379.h"
#include "scripts/presentation/ActorEvents_447.h"
#include "scripts/presentation/ActorEvents_450.h"
#include "scripts/presentation/ActorEvents_453.h"
#include "scripts/presentation/ActorEvents_459.h"
#include "scripts/presentation/ActorEvents_547.h"
#include "scripts/rules/ActorEvents_486.h"
#include "scripts/presentation/ActorEvents_560.h"
#include "scripts/presentation/ActorEvents_566.h"
#include "scripts/rules/ActorEvents_582.h"
#include "scripts/rules/ActorEvents_586.h"
#include "scripts/presentation/ActorEvents_611.h"
#include "scripts/presentation/ActorEvents_617.h"
#include "scripts/presentation/ActorEvents_660.h"
#include "scripts/rules/ActorEvents_688.h"
#include "scripts/presentation/ActorEvents_8.h"
#include "scripts/rules/ActorEvents_88.h"
#include "scripts/presentation/Design_232_232_LayerManager.h"
#include "scripts/presentation/Design_239_239_DrapeauCode.h"
#include "scripts/presentation/Design_241_241_FlagCode.h"
#include "scripts/presentation/Design_242_242_SwitchLangageAnimation.h"
#include "scripts/presentation/ActorEvents_619.h"
#include "scripts/rules/ActorEvents_711.h"
#include "scripts/presentation/ActorEvents_720.h"
#include "scripts/presentation/ActorEvents_722.h"
#include "scripts/presentation/ActorEvents_760.h"
#include "scripts/presentation/ActorEvents_771.h"
#include "scripts/presentation/ActorEvents_97.h"
#include "scripts/rules/Design_163_163_LunvekBoardVictory.h"
#include "scripts/rules/Design_179_179_DoctorCode.h"
#include "scripts/presentation/Design_210_210_CineDestination.h"
#include "scripts/presentation/Design_245_245_AlwaysSimulate.h"
#include "scripts/presentation/Design_255_255_HelpControlCode.h"
#include "scripts/presentation/Design_256_256_HelpControlMoveCode.h"
#include "scripts/presentation/Design_257_257_HelpDisplayCode.h"
#include "scripts/rules/Design_235_235_CardHint.h"
#include "scripts/rules/Design_249_249_SyringeCode.h"
#include "scripts/presentation/Design_258_258_TextHelpCode.h"
#include "scripts/presentation/Design_274_274_HelpDisplayTools.h"
#include "scripts/presentation/Design_276_276_Tools.h"
#include "scripts/presentation/Design_286_286_DevelopperCode.h"
#include "scripts/presentation/Design_312_312_SketchCode.h"
#include "scripts/presentation/Design_306_306_TransitionCode.h"
#include "scripts/presentation/Design_302_302_AchievmentText.h"
#include "scripts/presentation/Design_331_331_ShareAchievementCode.h"
#include "scripts/presentation/Design_3_3_2WayHorizontalMovement.h"
#include "scripts/presentation/Design_53_53_BackandForthVertically.h"
#include "scripts/presentation/Design_84_84_SoundManager.h"
#include "scripts/presentation/Design_64_64_SelectionLevel.h"
#include "scripts/presentation/Design_86_86_BackandForthHorizontally.h"
#include "scripts/presentation/Design_93_93_TextCode.h"
#include "scripts/presentation/SceneEvents_100.h"
#include "scripts/presentation/SceneEvents_114.h"
#include "scripts/presentation/SceneEvents_126.h"
#include "scripts/rules/SceneEvents_103.h"
#include "scripts/rules/SceneEvents_104.h"
#include "scripts/rules/SceneEvents_123.h"
#include "scripts/rules/SceneEvents_124.h"
#include "scripts/rules/Design_287_287_BoardCardsShow.h"
#include "scripts/rules/Design_297_297_CharacterBulle.h"
#include "scripts/rules/Design_69_69_CharacterCode.h"
#include "scripts/rules/Design_72_72_LevelNumber.h"
#include "scripts/rules/Design_76_76_VirusCode.h"
#include "scripts/rules/Design_90_90_CardInfection.h"
#include "scripts/rules/Design_91_91_BoardInfection.h"
#include "scripts/rules/Design_92_92_BoardCardSelection.h"
#include "scripts/rules/Design_94_94_BoardLevelManager.h"
#include "scripts/rules/Design_95_95_CardTurnEffect.h"
#include "scripts/rules/Design_96_96_BoardCardsPlacement.h"
#include "scripts/presentation/SceneEvents_2.h"
#include "scripts/presentation/SceneEvents_3.h"
#include "scripts/presentation/SceneEvents_4.h"
#include "scripts/presentation/SceneEvents_6.h"
#include "scripts/presentation/SceneEvents_7.h"
#include "scripts/presentation/SceneEvents_5.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_101::record();
    ActorEvents_103::record();
    ActorEvents_108::record();
    ActorEvents_110::record();
    ActorEvents_112::record();
    ActorEvents_114::record();
    ActorEvents_120::record();
    ActorEvents_123::record();
    ActorEvents_155::record();
    ActorEvents_201::record();
    ActorEvents_161::record();
    ActorEvents_163::record();
    ActorEvents_210::record();
    ActorEvents_263::record();
    ActorEvents_267::record();
    ActorEvents_2::record();
    ActorEvents_316::record();
    ActorEvents_330::record();
    ActorEvents_332::record();
    ActorEvents_335::record();
    ActorEvents_338::record();
    ActorEvents_34::record();
    ActorEvents_340::record();
    ActorEvents_360::record();
    ActorEvents_428::record();
    ActorEvents_362::record();
    ActorEvents_435::record();
    ActorEvents_379::record();
    ActorEvents_447::record();
    ActorEvents_450::record();
    ActorEvents_453::record();
    ActorEvents_459::record();
    ActorEvents_547::record();
    ActorEvents_486::record();
    ActorEvents_560::record();
    ActorEvents_566::record();
    ActorEvents_582::record();
    ActorEvents_586::record();
    ActorEvents_611::record();
    ActorEvents_617::record();
    ActorEvents_660::record();
    ActorEvents_688::record();
    ActorEvents_8::record();
    ActorEvents_88::record();
    Design_232_232_LayerManager::record();
    Design_239_239_DrapeauCode::record();
    Design_241_241_FlagCode::record();
    Design_242_242_SwitchLangageAnimation::record();
    ActorEvents_619::record();
    ActorEvents_711::record();
    ActorEvents_720::record();
    ActorEvents_722::record();
    ActorEvents_760::record();
    ActorEvents_771::record();
    ActorEvents_97::record();
    Design_163_163_LunvekBoardVictory::record();
    Design_179_179_DoctorCode::record();
    Design_210_210_CineDestination::record();
    Design_245_245_AlwaysSimulate::record();
    Design_255_255_HelpControlCode::record();
    Design_256_256_HelpControlMoveCode::record();
    Design_257_257_HelpDisplayCode::record();
    Design_235_235_CardHint::record();
    Design_249_249_SyringeCode::record();
    Design_258_258_TextHelpCode::record();
    Design_274_274_HelpDisplayTools::record();
    Design_276_276_Tools::record();
    Design_286_286_DevelopperCode::record();
    Design_312_312_SketchCode::record();
    Design_306_306_TransitionCode::record();
    Design_302_302_AchievmentText::record();
    Design_331_331_ShareAchievementCode::record();
    Design_3_3_2WayHorizontalMovement::record();
    Design_53_53_BackandForthVertically::record();
    Design_84_84_SoundManager::record();
    Design_64_64_SelectionLevel::record();
    Design_86_86_BackandForthHorizontally::record();
    Design_93_93_TextCode::record();
    SceneEvents_100::record();
    SceneEvents_103::record();
    SceneEvents_104::record();
    SceneEvents_114::record();
    SceneEvents_123::record();
    SceneEvents_124::record();
    SceneEvents_126::record();
    Design_287_287_BoardCardsShow::record();
    Design_297_297_CharacterBulle::record();
    Design_69_69_CharacterCode::record();
    Design_72_72_LevelNumber::record();
    Design_76_76_VirusCode::record();
    Design_90_90_CardInfection::record();
    Design_91_91_BoardInfection::record();
    Design_92_92_BoardCardSelection::record();
    Design_94_94_BoardLevelManager::record();
    Design_95_95_CardTurnEffect::record();
    Design_96_96_BoardCardsPlacement::record();
    SceneEvents_2::record();
    SceneEvents_3::record();
    SceneEvents_4::record();
    SceneEvents_6::record();
    SceneEvents_7::record();
    SceneEvents_5::record();
}

}  // namespace game
