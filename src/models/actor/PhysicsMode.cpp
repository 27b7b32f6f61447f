/*
 * Converts physics modes between their numbers and names.
 */
#include "models/actor/PhysicsMode.h"

namespace velmora {

int PhysicsMode::fromString(const std::string& text) {
    if (text == "MINIMAL_PHYSICS") return MINIMAL_PHYSICS;
    if (text == "NORMAL_PHYSICS") return NORMAL_PHYSICS;
    if (text == "SIMPLE_PHYSICS") return SIMPLE_PHYSICS;
    // Unknown text falls back to normal, as unknown numbers do in toString: 7 gives
    // "NORMAL_PHYSICS", which reads back as 0.
    return NORMAL_PHYSICS;
}

std::string PhysicsMode::toString(int mode) {
    if (mode == SIMPLE_PHYSICS) return "SIMPLE_PHYSICS";
    if (mode == MINIMAL_PHYSICS) return "MINIMAL_PHYSICS";
    return "NORMAL_PHYSICS";
}

}  // namespace velmora
