#include "scripts/GameClasses.h"

#include "scripts/rules/ActorEvents_2.h"
#include "scripts/rules/ActorEvents_379.h"
#include "scripts/rules/Design_235_235_CardHint.h"
#include "scripts/rules/Design_287_287_BoardCardsShow.h"
#include "scripts/rules/Design_297_297_CharacterBulle.h"
#include "scripts/rules/Design_69_69_CharacterCode.h"
#include "scripts/rules/Design_90_90_CardInfection.h"
#include "scripts/rules/Design_92_92_BoardCardSelection.h"
#include "scripts/rules/Design_94_94_BoardLevelManager.h"
#include "scripts/rules/Design_95_95_CardTurnEffect.h"
#include "scripts/rules/Design_96_96_BoardCardsPlacement.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_2::record();
    ActorEvents_379::record();
    Design_235_235_CardHint::record();
    Design_287_287_BoardCardsShow::record();
    Design_297_297_CharacterBulle::record();
    Design_69_69_CharacterCode::record();
    Design_90_90_CardInfection::record();
    Design_92_92_BoardCardSelection::record();
    Design_94_94_BoardLevelManager::record();
    Design_95_95_CardTurnEffect::record();
    Design_96_96_BoardCardsPlacement::record();
}

}  // namespace game
