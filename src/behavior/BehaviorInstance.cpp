#include "behavior/BehaviorInstance.h"

#include <utility>

namespace velmora {

BehaviorInstance::BehaviorInstance(int id, MapPtr v)
    : behaviorID(id), values(v ? std::move(v) : std::make_shared<ValueMap>()) {}

}  // namespace velmora
