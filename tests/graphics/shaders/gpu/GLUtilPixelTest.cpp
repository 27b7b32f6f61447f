// The texture operations of the resource loaders, seen in the frames of a
// window on the offscreen backend.
#include "graphics/shaders/GLUtil.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

namespace velmora {
namespace {

using platform::display::Bitmap;
using platform::display::BitmapData;

// Both tests run a small offscreen window and judge GLUtil's texture calls by the pixels read back
// or by the renderer's count of uploads. The window is created before GLUtil is used, as the
// renderer and GL context are looked up from the running application. GLUtil's own state is static
// and outlives an application, so the second test resets it at its start and end.
TEST(GLUtilPixel, AnImageWhoseOnlyCopyIsDroppedLeavesTheNextFrame) {
    // An image that lives on the GPU only is no longer drawn once its GPU
    // copy goes: a frame left as it was would still show it.
    platform::Application app("offscreen");
    platform::WindowAttributes attrs;
    attrs.width = 32;
    attrs.height = 24;
    attrs.context.background = 0x336699;
    platform::Window& window = app.createWindow(attrs);
    auto image = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
    auto bitmap = std::make_shared<Bitmap>(image);
    bitmap->setX(4);
    bitmap->setY(4);
    app.displayRoot()->addChild(bitmap);
    // Passing true also drops the copy in main memory, so the image is no longer readable and the
    // GPU texture is its only source.
    GLUtil::uploadTexture(*image, true);
    ASSERT_FALSE(image->readable());
    ASSERT_NE(image->gpuTexture(), nullptr);
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(app.renderer()->readPixels()->getPixel32(6, 6), 0xFFFF0000u) << "drawn from its GPU copy";

    GLUtil::clearTexture(*image);
    ASSERT_TRUE(app.runFrame());
    auto shown = app.renderer()->readPixels();
    // The frame before this was drawn with no request beyond clearTexture itself. Invalidating
    // forces a full redraw, which gives a reference to compare that frame with.
    window.invalidate();
    ASSERT_TRUE(app.runFrame());
    auto redrawn = app.renderer()->readPixels();
    EXPECT_EQ(redrawn->getPixel32(6, 6), 0xFF336699u) << "nothing left to draw";
    EXPECT_EQ(shown->getPixel32(6, 6), redrawn->getPixel32(6, 6)) << "the frame after the copy went";
}

TEST(GLUtilPixel, InitializeFindsTheRendererAndUploadsOneBlankImageFirst) {
    GLUtil::resetStatics();
    {
        // The inner scope ends the headless application before the offscreen one starts.
        platform::Application headless("headless");
        headless.createWindow(platform::WindowAttributes{});
        EXPECT_EQ(GLUtil::context(), nullptr) << "no GL context";
    }
    platform::Application app("offscreen");
    platform::WindowAttributes attrs;
    attrs.width = 16;
    attrs.height = 16;
    platform::Window& window = app.createWindow(attrs);
    EXPECT_EQ(GLUtil::renderer(), app.renderer());
    EXPECT_EQ(GLUtil::context3D(), app.renderer());
    EXPECT_EQ(GLUtil::context(), &window.backend());
    // The count must start at zero, because initialize uploads its blank image only to a renderer
    // that has uploaded nothing yet.
    ASSERT_EQ(app.renderer()->texturesUploaded(), 0);
    GLUtil::initialize();
    EXPECT_TRUE(GLUtil::textureMaxSize.has_value());
    EXPECT_EQ(app.renderer()->texturesUploaded(), 1) << "the 1 x 1 image";
    GLUtil::initialize();
    EXPECT_EQ(app.renderer()->texturesUploaded(), 1) << "once";
    // The reset makes GLUtil forget that it was initialized, so the next call does its work again
    // and only the renderer's count of 1 holds back a second upload.
    GLUtil::resetStatics();
    GLUtil::initialize();
    EXPECT_EQ(app.renderer()->texturesUploaded(), 1) << "not when the renderer has uploaded before";
    GLUtil::resetStatics();
}

}  // namespace
}  // namespace velmora
