// How frames leave the renderer: into a framebuffer bound by the caller (the
// frame copied there and counted), large frames split into batches, colours
// carried as bytes, and what the statistics count.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "FrameSwitches.h"
#include "GlState.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorTransform.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"

using namespace platform::display;
using velmora::testing::CallerTarget;
using velmora::testing::PixelTest;

namespace {

std::shared_ptr<BitmapData> solid(int w, int h, std::uint32_t argb) { return std::make_shared<BitmapData>(w, h, true, argb); }

std::shared_ptr<Bitmap> at(std::shared_ptr<BitmapData> img, double x, double y) {
    auto b = std::make_shared<Bitmap>(std::move(img));
    b->setX(x);
    b->setY(y);
    return b;
}

class FramePathTest : public PixelTest {
protected:
    FramePathTest() : PixelTest(64, 48, 0x000000) {}
};

}  // namespace

TEST_F(FramePathTest, ACallersFramebufferGetsTheFrameTopRowFirstAndCounted) {
    auto red = solid(8, 8, 0xFFFF0000);
    stage().addChild(at(red, 0, 0));
    stage().addChild(at(red, 56, 40));
    stage().addChild(at(solid(4, 4, 0xFF0000FF), 30, 20));
    CallerTarget caller(64, 48);
    glBindFramebuffer(GL_FRAMEBUFFER, caller.fbo);
    renderer().render(stage(), 64, 48);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), caller.fbo) << "the caller's framebuffer stays bound";
    EXPECT_EQ(caller.rgba(2, 2), 0xFF0000FFu) << "red at the top left";
    EXPECT_EQ(caller.rgba(60, 44), 0xFF0000FFu) << "red at the bottom right";
    EXPECT_EQ(caller.rgba(31, 21), 0x0000FFFFu);
    EXPECT_EQ(caller.rgba(20, 30), 0x000000FFu);
    // Two bitmap runs (red, blue) and the copy: each quad and draw call issued.
    const auto& stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.quads, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Offscreen, with nothing to copy into, the frame is only drawn.
    render();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer().lastFrameStats().quads, 3);
}

TEST_F(FramePathTest, AFrameOfMoreQuadsThanOneBatchHoldsIsDrawnWhole) {
    // More quads than 16-bit indices reach in one draw call, over frames that
    // grow and shrink the vertex stream.
    auto img = solid(1, 1, 0xFF00FF00);
    for (int round : {0, 1, 2}) {
        stage().removeChildren();
        const int n = round == 1 ? 100 : 20000;
        for (int i = 0; i < n; ++i) stage().addChild(at(img, i % 64, (i / 64) % 48));
        auto last = solid(1, 1, 0xFFFF0000);
        stage().addChild(at(last, 63, 47));
        auto frame = render();
        EXPECT_TRUE(pixelNear(*frame, 63, 47, 0xFFFF0000, 0)) << "round " << round;
        EXPECT_TRUE(pixelNear(*frame, 10, 1, 0xFF00FF00, 0)) << "round " << round;
        EXPECT_EQ(renderer().lastFrameStats().quads, n + 1);
        // Batches of at most 16384 quads, each given to GL in draws of at
        // most 170 quads: 16384 + 3616 + 1 quads take 97 + 22 + 1 draws.
        EXPECT_EQ(renderer().lastFrameStats().drawCalls, round == 1 ? 2 : 120) << "round " << round;
    }
}

TEST_F(FramePathTest, MultipliersAboveOneKeepColoursWithinTheirAlpha) {
    // Straight (0.8, 0, 0) at half alpha, red doubled: at most full red at
    // half alpha, so over black at most half red (not 0.8, as a premultiplied
    // colour scaled past its alpha would give).
    auto img = solid(8, 8, 0x80CC0000);
    auto b = at(img, 0, 0);
    b->setColorTransform(ColorTransform(2, 1, 1, 1, 0, 0, 0, 0));
    stage().addChild(b);
    auto frame = render();
    EXPECT_TRUE(pixelNear(*frame, 4, 4, 0xFF800000, 2));
}

TEST_F(FramePathTest, TranslucentTintsSurviveByteColours) {
    // Alpha and multipliers end in vertex colour bytes: within a level.
    auto img = solid(8, 8, 0xFFFFFFFF);
    auto b = at(img, 0, 0);
    b->setAlpha(0.5);
    b->setColorTransform(ColorTransform(0.2, 0.6, 1, 1, 0, 0, 0, 0));
    stage().addChild(b);
    auto frame = render();
    EXPECT_TRUE(pixelNear(*frame, 4, 4, 0xFF1A4C80, 1));
}

namespace {

// A window's framebuffer without a display server: an EGL pbuffer surface
// (bottom-up, framebuffer 0, complete) on the offscreen display, with a
// context of its own current while the object lives. The offscreen context
// made first keeps the display up.
class PbufferWindow {
public:
    PbufferWindow(int w, int h) {
        display_ = eglGetCurrentDisplay();
        const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                      EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttrs, &config, 1, &count) || count < 1) return;
        const EGLint surfaceAttrs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttrs);
        const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttrs);
        if (surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT) makeCurrent();
    }
    ~PbufferWindow() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    }
    PbufferWindow(const PbufferWindow&) = delete;
    PbufferWindow& operator=(const PbufferWindow&) = delete;
    bool ok() const { return current_; }
    void makeCurrent() { current_ = eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
};

}  // namespace

TEST(FramePathSwitch, TheFirstFrameThroughTheFrameTextureAfterWindowFramesShowsTheWindowsPicture) {
    // As in a window (WindowFramePathTest), on a surface that is a window's
    // framebuffer to GL: each switch, culling on or off, nearest or smooth.
    namespace sw = velmora::testing::switches;
    OffscreenContext display;
    std::vector<std::string> failures;
    {
        PbufferWindow window(sw::kW, sw::kH);
        ASSERT_TRUE(window.ok()) << "no pbuffer surface on the offscreen display";
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        auto stage = std::make_shared<Stage>(sw::kW, sw::kH, 60, 0x000000);
        {
            Renderer renderer;
            for (sw::Switch s : sw::kSwitches)
                for (bool culling : {true, false})
                    for (bool smooth : {false, true}) {
                        renderer.setOverdrawCulling(culling ? std::optional<bool>() : std::optional<bool>(false));
                        sw::twoImages(*stage, smooth);
                        const auto r = sw::afterWindowFrames(renderer, *stage, s, [&] { window.makeCurrent(); });
                        const std::string row = std::string(sw::name(s)) + (culling ? ", culling" : ", no culling") +
                                                (smooth ? ", smooth" : ", nearest");
                        EXPECT_EQ(r.first, 0) << row << ": pixels of the first frame through the texture";
                        EXPECT_EQ(r.later, 0) << row << ": pixels of a later frame";
                    }
            EXPECT_TRUE(renderer.lastFrameStats().drawCalls > 0);
        }
        stage.reset();
    }
    display.makeCurrent();
}
