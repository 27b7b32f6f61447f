// The GPU side of post-processing on the offscreen context: programs built
// from texts that never throw, and a pass's texture that takes the frame,
// follows its size limit and draws it back.
#include "platform/gl/FullScreenPass.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/gl/GLLimits.h"
#include "platform/gl/GLProgram.h"
#include "support/PixelTest.h"

namespace platform::display {
namespace {

// Positions pass straight through as clip coordinates, so a quad must already span -1 to 1 to
// cover the target.
const char* kVertex =
    "attribute vec4 aVertex; attribute vec2 aTexCoord; varying vec2 vTexCoord;"
    "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aVertex.xy, 0.0, 1.0); }";
// Swaps red and blue and scales green by k[1]. Reading index 1 keeps both elements of k active,
// hence the size of 2 expected below.
const char* kSwap =
    "precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0; uniform float k[2];"
    "void main() { vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(c.b, c.g * k[1], c.r, 1.0); }";

using FullScreenPassTest = velmora::testing::PixelTest;

TEST_F(FullScreenPassTest, ProgramsReportWhatWentWrongInsteadOfThrowing) {
    EXPECT_TRUE(GLLimits::contextCurrent());
    EXPECT_GE(GLLimits::maxTextureSize(), 2048);

    GLProgram good({{kVertex, false}, {kSwap, true}});
    ASSERT_TRUE(good.linked());
    EXPECT_GE(good.attribute("aVertex"), 0);
    EXPECT_EQ(good.uniform("nosuch"), -1);
    EXPECT_EQ(good.uniformSize("k"), 2);
    EXPECT_EQ(good.uniformSize("nosuch"), 0);

    // The undeclared name makes the second text fail to compile, so failedSource() gives its
    // index, 1, and the log names it.
    GLProgram broken({{kVertex, false}, {"void main() { gl_FragColor = oops; }", true}});
    EXPECT_FALSE(broken.linked());
    EXPECT_EQ(broken.failedSource(), 1);
    EXPECT_NE(broken.log().find("oops"), std::string::npos) << broken.log();
    EXPECT_EQ(broken.uniform("k"), -1);

    // Each text compiles alone, but the fragment shader reads a varying that the vertex shader
    // never declares. Only linking fails, so no single source is to blame: -1.
    GLProgram unlinked({{"void main() { gl_Position = vec4(0.0); }", false},
                        {"precision mediump float; varying vec2 v; void main() { gl_FragColor = vec4(v, 0.0, 1.0); }",
                         true}});
    EXPECT_FALSE(unlinked.linked());
    EXPECT_EQ(unlinked.failedSource(), -1);
    EXPECT_FALSE(unlinked.log().empty());
}

TEST_F(FullScreenPassTest, APassDrawsTheFrameThroughItsProgramOrUnchanged) {
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFF8000);
    shape->graphics().drawRect(0, 0, 32, 64);
    shape->graphics().endFill();
    stage().addChild(shape);
    render();
    ASSERT_NE(renderer().frameFramebuffer(), 0u);

    // Two passes, because GL leaves the result undefined when a texture is sampled while being
    // drawn into.
    FullScreenPass pass, out;
    ASSERT_TRUE(pass.hasGl());
    EXPECT_EQ(pass.resize(64, 64, 0), FullScreenPass::COMPLETE);
    // Each side is clamped by itself: 200 x 100 becomes 32 x 32, not 32 x 16.
    EXPECT_EQ(out.resize(200, 100, 32), FullScreenPass::COMPLETE);
    EXPECT_EQ(out.width(), 32) << "clamped to the limit";
    EXPECT_EQ(out.height(), 32);
    // Back to full size, or the pixel read at x = 50 would lie outside the texture.
    EXPECT_EQ(out.resize(64, 64, 0), FullScreenPass::COMPLETE);
    pass.copyFrom(renderer().frameFramebuffer(), 64, 64);

    auto pixel = [&](int x, int y) {
        std::uint8_t p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer());
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    };
    pass.draw(nullptr, -1, -1, out.framebuffer(), 64, 64, {});
    EXPECT_EQ(pixel(5, 5), 0xFF8000u);
    EXPECT_EQ(pixel(50, 5), 0xFFFFFFu) << "the stage's colour";

    GLProgram swap({{kVertex, false}, {kSwap, true}});
    ASSERT_TRUE(swap.linked());
    // Orange (FF, 80, 00) becomes (00, 80 * 0, FF), which is 0x0000FF. Were k[0] used for green,
    // 0x80 would remain.
    const float k[2] = {1, 0};
    pass.draw(&swap, swap.attribute("aVertex"), swap.attribute("aTexCoord"), out.framebuffer(), 64, 64, [&] {
        swap.setInt(swap.uniform("uImage0"), 0);
        swap.setFloats(swap.uniform("k"), k, 2);
    });
    EXPECT_EQ(pixel(5, 5), 0x0000FFu);
    // The passes and pixel() changed GL bindings outside the renderer, so its record of them may
    // no longer hold.
    renderer().invalidateState();
}

}  // namespace
}  // namespace platform::display
