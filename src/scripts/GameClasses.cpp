#include "scripts/GameClasses.h"

#include "scripts/presentation/ActorEvents_101.h"
#include "scripts/presentation/ActorEvents_108.h"
#include "scripts/presentation/ActorEvents_114.h"
#include "scripts/presentation/ActorEvents_120.h"
#include "scripts/presentation/ActorEvents_123.h"
#include "scripts/presentation/ActorEvents_155.h"
#include "scripts/presentation/ActorEvents_2.h"
#include "scripts/presentation/ActorEvents_210.h"
#include "scripts/presentation/ActorEvents_263.h"
#include "scripts/presentation/ActorEvents_267.h"
#include "scripts/presentation/ActorEvents_332.h"
#include "scripts/presentation/ActorEvents_34.h"
#include "scripts/presentation/ActorEvents_360.h"
#include "scripts/presentation/ActorEvents_362.h"
#include "scripts/rules/ActorEvents_379.h"
#include "scripts/presentation/ActorEvents_447.h"
#include "scripts/presentation/ActorEvents_453.h"
#include "scripts/presentation/ActorEvents_459.h"
#include "scripts/rules/ActorEvents_486.h"
#include "scripts/presentation/ActorEvents_560.h"
#include "scripts/presentation/ActorEvents_566.h"
#include "scripts/presentation/ActorEvents_617.h"
#include "scripts/presentation/ActorEvents_8.h"
#include "scripts/rules/Design_235_235_CardHint.h"
#include "scripts/presentation/Design_245_245_AlwaysSimulate.h"
#include "scripts/rules/Design_249_249_SyringeCode.h"
#include "scripts/presentation/Design_258_258_TextHelpCode.h"
#include "scripts/presentation/Design_274_274_HelpDisplayTools.h"
#include "scripts/presentation/Design_276_276_Tools.h"
#include "scripts/presentation/Design_286_286_DevelopperCode.h"
#include "scripts/rules/Design_287_287_BoardCardsShow.h"
#include "scripts/rules/Design_297_297_CharacterBulle.h"
#include "scripts/presentation/Design_3_3_2WayHorizontalMovement.h"
#include "scripts/presentation/Design_53_53_BackandForthVertically.h"
#include "scripts/rules/Design_69_69_CharacterCode.h"
#include "scripts/rules/Design_72_72_LevelNumber.h"
#include "scripts/presentation/Design_86_86_BackandForthHorizontally.h"
#include "scripts/rules/Design_90_90_CardInfection.h"
#include "scripts/rules/Design_92_92_BoardCardSelection.h"
#include "scripts/presentation/Design_93_93_TextCode.h"
#include "scripts/rules/Design_94_94_BoardLevelManager.h"
#include "scripts/rules/Design_95_95_CardTurnEffect.h"
#include "scripts/rules/Design_96_96_BoardCardsPlacement.h"
#include "scripts/presentation/SceneEvents_100.h"
#include "scripts/presentation/SceneEvents_114.h"
#include "scripts/presentation/SceneEvents_126.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_101::record();
    ActorEvents_108::record();
    ActorEvents_114::record();
    ActorEvents_120::record();
    ActorEvents_123::record();
    ActorEvents_155::record();
    ActorEvents_210::record();
    ActorEvents_263::record();
    ActorEvents_267::record();
    ActorEvents_2::record();
    ActorEvents_332::record();
    ActorEvents_34::record();
    ActorEvents_360::record();
    ActorEvents_362::record();
    ActorEvents_379::record();
    ActorEvents_447::record();
    ActorEvents_453::record();
    ActorEvents_459::record();
    ActorEvents_486::record();
    ActorEvents_560::record();
    ActorEvents_566::record();
    ActorEvents_617::record();
    ActorEvents_8::record();
    Design_235_235_CardHint::record();
    Design_245_245_AlwaysSimulate::record();
    Design_249_249_SyringeCode::record();
    Design_258_258_TextHelpCode::record();
    Design_274_274_HelpDisplayTools::record();
    Design_276_276_Tools::record();
    Design_286_286_DevelopperCode::record();
    Design_287_287_BoardCardsShow::record();
    Design_297_297_CharacterBulle::record();
    Design_3_3_2WayHorizontalMovement::record();
    Design_53_53_BackandForthVertically::record();
    Design_69_69_CharacterCode::record();
    Design_72_72_LevelNumber::record();
    Design_86_86_BackandForthHorizontally::record();
    Design_90_90_CardInfection::record();
    Design_92_92_BoardCardSelection::record();
    Design_93_93_TextCode::record();
    Design_94_94_BoardLevelManager::record();
    Design_95_95_CardTurnEffect::record();
    Design_96_96_BoardCardsPlacement::record();
    SceneEvents_100::record();
    SceneEvents_114::record();
    SceneEvents_126::record();
}

}  // namespace game
