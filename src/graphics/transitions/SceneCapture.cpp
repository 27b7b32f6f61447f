/*
 * Draws the running scene, or two given display objects, into a screen-sized image for the
 * transitions. scene looks up the engine's layers and passes them to objects, which checks for a
 * renderer, clears the image and draws the lower object first. The missing engine and the missing
 * renderer share one trace flag, so a run reports only the first of them until restart resets it.
 */
#include "graphics/transitions/SceneCapture.h"

#include "engine/Engine.h"
#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace velmora {

std::shared_ptr<platform::display::BitmapData> SceneCapture::newImage(bool onGpu) {
    auto image = std::make_shared<platform::display::BitmapData>(static_cast<int>(TransitionLayer::width()),
                                                                 static_cast<int>(TransitionLayer::height()), true, 0);
    if (onGpu && platform::display::BitmapData::drawBackend()) {
        // Drawing nothing into it makes its GPU copy; then the CPU copy goes,
        // and with it the read-back after every drawing into it.
        platform::display::Shape nothing;
        image->draw(nothing);
        // The CPU copy goes only once a GPU texture exists; otherwise it would be the image's only
        // storage.
        if (image->gpuTexture()) image->disposeSoftwareBuffer();
    }
    return image;
}

void SceneCapture::clear(platform::display::BitmapData& image) {
    if (image.readable()) {
        image.fillRect(image.rect(), 0);
        return;
    }
    // An image without CPU pixels cannot be filled directly, so one opaque pixel is stretched over
    // it in ERASE mode, which removes what lies beneath. For an 800 x 600 image the matrix scales
    // that pixel by 800 and 600. The pixel is made on first use and kept for later clears.
    if (!eraser_) eraser_ = std::make_shared<platform::display::BitmapData>(1, 1, true, 0xFFFFFFFF);
    const platform::display::Matrix cover(image.width(), 0, 0, image.height(), 0, 0);
    image.draw(*eraser_, &cover, nullptr, platform::display::BlendMode::ERASE);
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
    // Checked before clearing, so a refused capture leaves the image as it was.
    if (!available()) return false;
    clear(into);
    if (under) into.draw(*under);
    if (over) into.draw(*over);
    return true;
}

}  // namespace velmora
