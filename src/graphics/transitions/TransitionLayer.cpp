/*
 * Puts effect objects into the current engine's transition layer and takes them off again, with
 * sizes worked out afresh from the engine's screen at each call.
 */
#include "graphics/transitions/TransitionLayer.h"

#include "engine/Engine.h"
#include "platform/Trace.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"

namespace velmora {

double TransitionLayer::width() { return Engine::screenWidth * Engine::SCALE; }

double TransitionLayer::height() { return Engine::screenHeight * Engine::SCALE; }

void TransitionLayer::add(std::shared_ptr<platform::display::DisplayObject> object) {
    Engine* engine = Engine::current();
    // On this path the by-value pointer is dropped on return, so an object the caller holds no
    // other reference to is destroyed.
    if (!engine || !engine->transitionLayer) {
        platform::trace("Transition effect not shown: no engine is running");
        return;
    }
    engine->transitionLayer->addChild(std::move(object));
}

void TransitionLayer::remove(platform::display::DisplayObject& object) {
    // Goes by the object's own parent, so it needs no running engine, and an object never added is
    // left alone.
    if (auto* parent = object.parent()) parent->removeChild(&object);
}

}  // namespace velmora
