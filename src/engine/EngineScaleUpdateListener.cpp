/*
 * Walks a display tree depth first, finding listeners by run-time type, so plain containers are
 * passed through to the listeners below them.
 */
#include "engine/EngineScaleUpdateListener.h"

#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

namespace velmora {

void EngineScaleUpdateListener::updateAll(platform::display::DisplayObject& root) {
    if (auto* listener = dynamic_cast<EngineScaleUpdateListener*>(&root)) listener->updateScale();
    auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&root);
    if (!container) return;
    // Shared pointers keep a child alive, and still visited, if an earlier sibling's update
    // removes it; children the object's own updateScale added are included.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> children;
    children.reserve(static_cast<std::size_t>(container->numChildren()));
    for (int i = 0; i < container->numChildren(); ++i) children.push_back(container->getChildAt(i));
    for (const auto& child : children)
        if (child) updateAll(*child);
}

}  // namespace velmora
