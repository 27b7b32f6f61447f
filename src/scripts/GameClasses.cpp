#include "scripts/GameClasses.h"

#include "scripts/presentation/ActorEvents_110.h"
#include "scripts/presentation/ActorEvents_112.h"
#include "scripts/presentation/ActorEvents_450.h"
#include "scripts/presentation/ActorEvents_660.h"
#include "scripts/presentation/Design_239_239_DrapeauCode.h"
#include "scripts/presentation/Design_241_241_FlagCode.h"
#include "scripts/presentation/Design_242_242_SwitchLangageAnimation.h"
#include "scripts/presentation/Design_64_64_SelectionLevel.h"
#include "scripts/presentation/SceneEvents_2.h"
#include "scripts/presentation/SceneEvents_3.h"
#include "scripts/presentation/SceneEvents_4.h"
#include "scripts/presentation/SceneEvents_6.h"
#include "scripts/presentation/SceneEvents_7.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_110::record();
    ActorEvents_112::record();
    ActorEvents_450::record();
    ActorEvents_660::record();
    Design_239_239_DrapeauCode::record();
    Design_241_241_FlagCode::record();
    Design_242_242_SwitchLangageAnimation::record();
    Design_64_64_SelectionLevel::record();
    SceneEvents_2::record();
    SceneEvents_3::record();
    SceneEvents_4::record();
    SceneEvents_6::record();
    SceneEvents_7::record();
}

}  // namespace game
