#pragma once
// BehaviorInstance: one behaviour attachment as the game data stores it on a
// scene, an actor type or a placed actor: which definition, whether it is
// enabled, and the stored attribute values by attribute ID (decimal text).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/Value.h"

namespace velmora {

class BehaviorInstance {
public:
    BehaviorInstance(int behaviorID, MapPtr values);

    int behaviorID;
    MapPtr values;  // never null (an empty map when none is given)
    bool enabled = true;
};

// Attachments of one owner by definition ID as text, in their stored order:
// behaviours start in the order the game data lists them.
using BehaviorInstanceMap = std::vector<std::pair<std::string, std::shared_ptr<BehaviorInstance>>>;

// Puts the attachment under the key: an entry with that key keeps its place
// and takes the new attachment; otherwise it is appended.
void setBehaviorInstance(BehaviorInstanceMap& map, std::string key, std::shared_ptr<BehaviorInstance> instance);
// The attachment under the key, or null.
std::shared_ptr<BehaviorInstance> findBehaviorInstance(const BehaviorInstanceMap& map, std::string_view key);
// Removes the entry under the key; whether there was one.
bool eraseBehaviorInstance(BehaviorInstanceMap& map, std::string_view key);

}  // namespace velmora
