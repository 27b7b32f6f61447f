#include "scripts/GameClasses.h"

#include "scripts/rules/ActorEvents_379.h"
#include "scripts/rules/Design_287_287_BoardCardsShow.h"
#include "scripts/rules/Design_94_94_BoardLevelManager.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_379::record();
    Design_287_287_BoardCardsShow::record();
    Design_94_94_BoardLevelManager::record();
}

}  // namespace game
