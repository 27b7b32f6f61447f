// A post-processing pass on a real window: from its very first frame the
// window shows the processed picture, the right way up, although frames
// without passes go straight into the window's bottom-up framebuffer.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/InlineShader.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/PostProcess.h"
#include "graphics/shaders/ShaderList.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

namespace velmora {
namespace {

constexpr int W = 64, H = 48;

// The window's back buffer pixel (x, y from the top) as 0xRRGGBB.
std::uint32_t shown(int x, int y) {
    std::uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(x, H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

TEST(ShaderWindow, TheFirstFrameWithAPassShowsTheProcessedPictureTheRightWayUp) {
    platform::Application app("sdl");
    platform::WindowAttributes attrs;
    attrs.width = W;
    attrs.height = H;
    attrs.title = "shader window";
    attrs.context.vsync = false;
    platform::Window& window = app.createWindow(attrs);
    ASSERT_NE(app.renderer(), nullptr);
    platform::display::Stage& stage = window.stage();
    stage.setColor(0x000000);
    auto red = std::make_shared<platform::display::Shape>();
    red->graphics().beginFill(0xFF0000);
    red->graphics().drawRect(0, 0, 16, 8);
    red->graphics().endFill();
    stage.addChild(red);
    auto layer = std::make_shared<platform::display::Sprite>();
    stage.addChild(layer);
    window.backend().makeCurrent();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    ASSERT_EQ(shown(2, 2), 0xFF0000u);
    ASSERT_EQ(shown(2, 40), 0x000000u);

    {
        InvertShader invert;
        ShaderList list;
        list.build(*invert.model, *layer);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            list.captureFrame();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, W, H);
            EXPECT_EQ(shown(2, 2), 0x00FFFFu);
            EXPECT_EQ(shown(2, 40), 0xFFFFFFu);
        }
        list.clear(layer.get());
    }
    {
        // Rows count from the window's bottom in the pass, as in GL (the
        // probe writes its row, and whether the picture's bottom row is
        // black where the red bar is not), the first frame and the next;
        // the screenshot is the window's picture, not turned over.
        InlineShader probe(
            "precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0;"
            "void main() { vec4 bottom = texture2D(uImage0, vec2(vTexCoord.x, 0.0));"
            " gl_FragColor = vec4(bottom.r, gl_FragCoord.y / 64.0, vTexCoord.y, 1.0); }");
        ShaderList list;
        list.build(*probe.model, *layer);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            list.captureFrame();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, W, H);
            // (red, green, blue) at the window's bottom row and its top one.
            const int want[2][3] = {{0, 2, 3}, {0, 189, 252}};  // rows 0.5 and 47.5: of 64 and of 48
            for (int top = 0; top < 2; ++top) {
                const std::uint32_t got = shown(2, top ? 0 : H - 1);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(static_cast<int>((got >> (16 - 8 * c)) & 0xFF), want[top][c], 1)
                        << (top ? "top" : "bottom") << " row, channel " << c;
            }
            auto read = app.renderer()->readPixels();
            ASSERT_NE(read, nullptr);
            int off = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; x += 7) off += (read->getPixel32(x, y) & 0xFFFFFF) != shown(x, y);
            EXPECT_EQ(off, 0) << "the screenshot is the window's picture";
        }
        list.clear(layer.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    EXPECT_EQ(shown(2, 2), 0xFF0000u);
    GLUtil::resetStatics();
}

}  // namespace
}  // namespace velmora
