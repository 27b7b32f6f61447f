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
#include "scripts/presentation/ActorEvents_316.h"
#include "scripts/presentation/ActorEvents_330.h"
#include "scripts/presentation/ActorEvents_332.h"
#include "scripts/presentation/ActorEvents_335.h"
#include "scripts/presentation/ActorEvents_338.h"
#include "scripts/presentation/ActorEvents_34.h"
#include "scripts/presentation/ActorEvents_340.h"
#include "scripts/presentation/ActorEvents_360.h"
#include "scripts/presentation/ActorEvents_362.h"
#include "scripts/presentation/ActorEvents_435.h"
#include "scripts/presentation/ActorEvents_447.h"
#include "scripts/presentation/ActorEvents_453.h"
#include "scripts/presentation/ActorEvents_459.h"
#include "scripts/presentation/ActorEvents_560.h"
#include "scripts/presentation/ActorEvents_566.h"
#include "scripts/presentation/ActorEvents_611.h"
#include "scripts/presentation/ActorEvents_617.h"
#include "scripts/presentation/ActorEvents_619.h"
#include "scripts/presentation/ActorEvents_720.h"
#include "scripts/presentation/ActorEvents_722.h"
#include "scripts/presentation/ActorEvents_760.h"
#include "scripts/presentation/ActorEvents_771.h"
#include "scripts/presentation/ActorEvents_8.h"
#include "scripts/presentation/ActorEvents_97.h"
#include "scripts/presentation/Design_210_210_CineDestination.h"
#include "scripts/presentation/Design_245_245_AlwaysSimulate.h"
#include "scripts/presentation/Design_258_258_TextHelpCode.h"
#include "scripts/presentation/Design_274_274_HelpDisplayTools.h"
#include "scripts/presentation/Design_276_276_Tools.h"
#include "scripts/presentation/Design_286_286_DevelopperCode.h"
#include "scripts/presentation/Design_302_302_AchievmentText.h"
#include "scripts/presentation/Design_331_331_ShareAchievementCode.h"
#include "scripts/presentation/Design_3_3_2WayHorizontalMovement.h"
#include "scripts/presentation/Design_53_53_BackandForthVertically.h"
#include "scripts/presentation/Design_86_86_BackandForthHorizontally.h"
#include "scripts/presentation/Design_93_93_TextCode.h"
#include "scripts/presentation/SceneEvents_100.h"
#include "scripts/presentation/SceneEvents_114.h"
#include "scripts/presentation/SceneEvents_126.h"
#include "scripts/presentation/SceneEvents_5.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_101::record();
    ActorEvents_108::record();
    ActorEvents_114::record();
    ActorEvents_120::record();
    ActorEvents_123::record();
    ActorEvents_155::record();
    ActorEvents_2::record();
    ActorEvents_210::record();
    ActorEvents_263::record();
    ActorEvents_267::record();
    ActorEvents_316::record();
    ActorEvents_330::record();
    ActorEvents_332::record();
    ActorEvents_335::record();
    ActorEvents_338::record();
    ActorEvents_34::record();
    ActorEvents_340::record();
    ActorEvents_360::record();
    ActorEvents_362::record();
    ActorEvents_435::record();
    ActorEvents_447::record();
    ActorEvents_453::record();
    ActorEvents_459::record();
    ActorEvents_560::record();
    ActorEvents_566::record();
    ActorEvents_611::record();
    ActorEvents_617::record();
    ActorEvents_619::record();
    ActorEvents_720::record();
    ActorEvents_722::record();
    ActorEvents_760::record();
    ActorEvents_771::record();
    ActorEvents_8::record();
    ActorEvents_97::record();
    Design_210_210_CineDestination::record();
    Design_245_245_AlwaysSimulate::record();
    Design_258_258_TextHelpCode::record();
    Design_274_274_HelpDisplayTools::record();
    Design_276_276_Tools::record();
    Design_286_286_DevelopperCode::record();
    Design_302_302_AchievmentText::record();
    Design_331_331_ShareAchievementCode::record();
    Design_3_3_2WayHorizontalMovement::record();
    Design_53_53_BackandForthVertically::record();
    Design_86_86_BackandForthHorizontally::record();
    Design_93_93_TextCode::record();
    SceneEvents_100::record();
    SceneEvents_114::record();
    SceneEvents_126::record();
    SceneEvents_5::record();
}

}  // namespace game
