#pragma once
// BehaviorInstance: one behaviour attachment as the game data stores it on a
// scene, an actor type or a placed actor: which definition, whether it is
// enabled, and the stored attribute values by attribute ID (decimal text).
#include <memory>

#include "utils/Value.h"

namespace velmora {

class BehaviorInstance {
public:
    BehaviorInstance(int behaviorID, MapPtr values);

    int behaviorID;
    MapPtr values;  // never null (an empty map when none is given)
    bool enabled = true;
};

// Attachments of one owner by definition ID as text, in their stored order.
using BehaviorInstanceMap = std::vector<std::pair<std::string, std::shared_ptr<BehaviorInstance>>>;

}  // namespace velmora
