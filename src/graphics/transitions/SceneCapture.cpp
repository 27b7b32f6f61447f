#include "graphics/transitions/SceneCapture.h"

#include "engine/Engine.h"
#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace velmora {

std::shared_ptr<platform::display::BitmapData> SceneCapture::newImage() {
    return std::make_shared<platform::display::BitmapData>(static_cast<int>(TransitionLayer::width()),
                                                           static_cast<int>(TransitionLayer::height()), true, 0);
}

bool SceneCapture::available() {
    if (platform::display::BitmapData::drawBackend()) return true;
    if (!traced_) {
        traced_ = true;
        platform::trace(effect_ + ": no renderer, the effect runs without the scene's picture");
    }
    return false;
}

bool SceneCapture::scene(platform::display::BitmapData& into) {
    Engine* engine = Engine::current();
    if (!engine) {
        if (!traced_) {
            traced_ = true;
            platform::trace(effect_ + ": no engine is running, nothing to picture");
        }
        return false;
    }
    return objects(into, engine->colorLayer.get(), engine->master.get());
}

bool SceneCapture::objects(platform::display::BitmapData& into, const platform::display::DisplayObject* under,
                           const platform::display::DisplayObject* over) {
    if (!available()) return false;
    into.fillRect(into.rect(), 0);
    if (under) into.draw(*under);
    if (over) into.draw(*over);
    return true;
}

}  // namespace velmora
