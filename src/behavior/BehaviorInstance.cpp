/*
 * Keeps behaviour attachments in a vector of key and instance pairs, searched from the front, so
 * that their stored order survives. Keys stay unique as long as entries are added through
 * setBehaviorInstance; finding and erasing stop at the first match.
 */
#include "behavior/BehaviorInstance.h"

#include <algorithm>
#include <utility>

namespace velmora {

BehaviorInstance::BehaviorInstance(int id, MapPtr v)
    : behaviorID(id), values(v ? std::move(v) : std::make_shared<ValueMap>()) {}

void setBehaviorInstance(BehaviorInstanceMap& map, std::string key, std::shared_ptr<BehaviorInstance> instance) {
    for (auto& entry : map) {
        if (entry.first == key) {
            entry.second = std::move(instance);
            return;
        }
    }
    map.emplace_back(std::move(key), std::move(instance));
}

std::shared_ptr<BehaviorInstance> findBehaviorInstance(const BehaviorInstanceMap& map, std::string_view key) {
    for (const auto& entry : map)
        if (entry.first == key) return entry.second;
    return nullptr;
}

bool eraseBehaviorInstance(BehaviorInstanceMap& map, std::string_view key) {
    auto it = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == map.end()) return false;
    // The remaining entries keep their order, but iterators and references from this position on
    // become invalid.
    map.erase(it);
    return true;
}

}  // namespace velmora
