#pragma once
// What behaviours need of the game data, which is read elsewhere. SEAM: the
// data loader and game model set these; until then no definition, resource
// or scene is known (lookups give null).
#include <functional>
#include <memory>
#include <string_view>

#include "utils/Value.h"

namespace velmora {

class Behavior;

struct BehaviorSeams {
    // The behaviour definition of that ID (the data loader's registry), or null.
    static std::function<std::shared_ptr<Behavior>(int id)> definition;
    // The resource of that ID as a script value when it is of the kind
    // ("sound", "actortype" or "font"); null otherwise.
    static std::function<Value(int id, std::string_view kind)> resourceOfKind;
    // The scene definition of that ID as a script value, or null.
    static std::function<Value(int id)> scene;

    static void resetStatics();
};

}  // namespace velmora
