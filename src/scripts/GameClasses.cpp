#include "scripts/GameClasses.h"

#include "scripts/presentation/ActorEvents_316.h"
#include "scripts/presentation/ActorEvents_330.h"
#include "scripts/presentation/ActorEvents_335.h"
#include "scripts/presentation/ActorEvents_338.h"
#include "scripts/presentation/ActorEvents_340.h"
#include "scripts/presentation/ActorEvents_435.h"
#include "scripts/presentation/ActorEvents_611.h"
#include "scripts/presentation/ActorEvents_619.h"
#include "scripts/presentation/ActorEvents_720.h"
#include "scripts/presentation/ActorEvents_722.h"
#include "scripts/presentation/ActorEvents_760.h"
#include "scripts/presentation/ActorEvents_771.h"
#include "scripts/presentation/ActorEvents_97.h"
#include "scripts/presentation/Design_210_210_CineDestination.h"
#include "scripts/presentation/Design_302_302_AchievmentText.h"
#include "scripts/presentation/Design_331_331_ShareAchievementCode.h"
#include "scripts/presentation/SceneEvents_5.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_316::record();
    ActorEvents_330::record();
    ActorEvents_335::record();
    ActorEvents_338::record();
    ActorEvents_340::record();
    ActorEvents_435::record();
    ActorEvents_611::record();
    ActorEvents_619::record();
    ActorEvents_720::record();
    ActorEvents_722::record();
    ActorEvents_760::record();
    ActorEvents_771::record();
    ActorEvents_97::record();
    Design_210_210_CineDestination::record();
    Design_302_302_AchievmentText::record();
    Design_331_331_ShareAchievementCode::record();
    SceneEvents_5::record();
}

}  // namespace game
