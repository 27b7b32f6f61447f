/*
 * Holds the three lookup hooks as process-wide function objects, empty at start, and empties them
 * together on reset.
 */
#include "behavior/BehaviorSeams.h"

namespace velmora {

std::function<std::shared_ptr<Behavior>(int)> BehaviorSeams::definition;
std::function<Value(int, std::string_view)> BehaviorSeams::resourceOfKind;
std::function<Value(int)> BehaviorSeams::scene;

void BehaviorSeams::resetStatics() {
    definition = nullptr;
    resourceOfKind = nullptr;
    scene = nullptr;
}

}  // namespace velmora
