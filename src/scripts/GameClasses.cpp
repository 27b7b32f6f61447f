#include "scripts/GameClasses.h"

#include "scripts/presentation/Design_232_232_LayerManager.h"
#include "scripts/presentation/Design_306_306_TransitionCode.h"
#include "scripts/presentation/Design_84_84_SoundManager.h"
#include "scripts/rules/SceneEvents_103.h"
#include "scripts/rules/SceneEvents_104.h"
#include "scripts/rules/SceneEvents_123.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    Design_232_232_LayerManager::record();
    Design_306_306_TransitionCode::record();
    Design_84_84_SoundManager::record();
    SceneEvents_103::record();
    SceneEvents_104::record();
    SceneEvents_123::record();
}

}  // namespace game
