#include "scripts/GameClasses.h"

#include "scripts/presentation/ActorEvents_547.h"
#include "scripts/presentation/Design_255_255_HelpControlCode.h"
#include "scripts/presentation/Design_256_256_HelpControlMoveCode.h"
#include "scripts/presentation/Design_257_257_HelpDisplayCode.h"
#include "scripts/presentation/Design_312_312_SketchCode.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
    ActorEvents_547::record();
    Design_255_255_HelpControlCode::record();
    Design_256_256_HelpControlMoveCode::record();
    Design_257_257_HelpDisplayCode::record();
    Design_312_312_SketchCode::record();
}

}  // namespace game
