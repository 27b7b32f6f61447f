#include "scripts/GameClasses.h"

namespace game {

void registerGameClasses() {
    // Each game behaviour class adds its record() call here, in class-name order.
}

}  // namespace game
