#include "behavior/ActorBase.h"

#include <utility>

namespace velmora {

ActorBase::~ActorBase() = default;

void ActorBase::registerListener(std::function<void()> remove) {
    if (remove) registered_.push_back(std::move(remove));
}

void ActorBase::removeAllListeners() {
    // A removal never registers anything, but take the records first anyway.
    std::vector<std::function<void()>> records = std::exchange(registered_, {});
    for (auto& remove : records) remove();
}

}  // namespace velmora
