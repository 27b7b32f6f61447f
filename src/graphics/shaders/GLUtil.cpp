#include "graphics/shaders/GLUtil.h"

#include <algorithm>
#include <string>

#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/gl/GLLimits.h"
#include "platform/gl/Renderer.h"

namespace velmora {

bool GLUtil::gl = false;
std::optional<int> GLUtil::textureMaxSize;

platform::display::Renderer* GLUtil::renderer() {
    if (platform::Application* app = platform::Application::current(); app && app->renderer()) return app->renderer();
    return dynamic_cast<platform::display::Renderer*>(platform::display::BitmapData::drawBackend());
}

platform::WindowBackend* GLUtil::context() {
    platform::Application* app = platform::Application::current();
    if (!app || !app->window() || !app->window()->backend().hasGlContext()) return nullptr;
    return &app->window()->backend();
}

void GLUtil::initialize() {
    if (gl || !platform::display::GLLimits::contextCurrent()) return;
    gl = true;
    const int size = platform::display::GLLimits::maxTextureSize();
    platform::trace("GL value of MAX_TEXTURE_SIZE: " + std::to_string(size));
    textureMaxSize = std::min(static_cast<int>(size * 0.5), MAX_TEXTURE_CAP);
    if (platform::display::Renderer* r = renderer(); r && r->texturesUploaded() == 0) {
        platform::display::BitmapData blank(1, 1, true, 0);
        uploadTexture(blank, false);
    }
}

void GLUtil::uploadTexture(platform::display::BitmapData& image, bool disposeSoftwareBuffer) {
    if (!image.gpuTexture() && platform::display::BitmapData::drawBackend() && image.readable()) {
        // Drawing nothing into the image makes its GPU copy and keeps its pixels.
        platform::display::Shape nothing;
        image.draw(nothing);
    }
    if (!disposeSoftwareBuffer) return;
    if (!image.gpuTexture()) {
        platform::trace("uploadTexture: the image has no GPU copy, its pixels are kept");
        return;
    }
    image.disposeSoftwareBuffer();
}

void GLUtil::disposeSoftwareBuffer(platform::display::BitmapData& image) { image.disposeSoftwareBuffer(); }

std::shared_ptr<platform::display::BitmapData> GLUtil::createNewTexture(int size) {
    // A side no GPU holds would ask for more memory than any machine has.
    const int limit = textureLimit() > 0 ? textureLimit() : MAX_TEXTURE_SIDE;
    if (size > limit) {
        platform::trace("GLUtil.createNewTexture refused: a side of " + std::to_string(size) + " pixels is beyond " +
                        std::to_string(limit));
        return nullptr;
    }
    auto image = std::make_shared<platform::display::BitmapData>(std::max(size, 1), std::max(size, 1), true, 0);
    uploadTexture(*image, true);
    return image;
}

void GLUtil::clearTexture(platform::display::BitmapData& image) {
    image.setGpuTexture(nullptr);
    // What shows of the image changes (an image that lives on the GPU only
    // is no longer drawn): a still frame showing it must be drawn again.
    image.touch();
}

void GLUtil::resetStatics() {
    gl = false;
    textureMaxSize.reset();
}

}  // namespace velmora
