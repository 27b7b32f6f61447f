// Frames drawn straight into a real window's framebuffer (bottom-up, unlike
// the renderer's own textures) show the same picture as frames drawn into the
// renderer's frame texture: clips, group pictures and blend modes that read
// what is under them included.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/RenderEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Renderer.h"
#include "FrameSwitches.h"
#include "GlState.h"
#include "TieScenes.h"
#include "TrimCases.h"

using namespace platform;
using namespace platform::display;

namespace {

constexpr int W = 64, H = 48;

std::shared_ptr<Bitmap> at(std::uint32_t argb, int w, int h, double x, double y) {
    auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, argb));
    b->setX(x);
    b->setY(y);
    return b;
}

// A W x H window without vsync (frames are read back at once).
WindowAttributes smallWindow(const char* title, int antialiasing = 0) {
    WindowAttributes attrs;
    attrs.width = W;
    attrs.height = H;
    attrs.title = title;
    attrs.context.vsync = false;
    attrs.context.antialiasing = antialiasing;
    return attrs;
}

// The window's back buffer (w x h) as 0xRRGGBB, top row first.
std::vector<std::uint32_t> backBuffer(int w = W, int h = H) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &px[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
            out[static_cast<std::size_t>(y * w + x)] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    return out;
}

// The window frames of two copies of a noise image, one partly over the
// other, at every place of the ties table in both sampling modes, one after
// another, drawn with the renderer's settings as they are.
constexpr int TW = 160, TH = 120;
std::vector<std::uint32_t> tieFrames(Application& app) {
    Stage& stage = app.window()->stage();
    static const auto img = velmora::testing::ties::noise();
    std::vector<std::uint32_t> out;
    for (const auto& place : velmora::testing::ties::kPlaces)
        for (bool smooth : {false, true}) {
            stage.removeChildren();
            stage.addChild(velmora::testing::ties::copies(img, place, smooth, false, TW, TH));
            app.window()->backend().makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, TW, TH);
            const auto frame = backBuffer(TW, TH);
            out.insert(out.end(), frame.begin(), frame.end());
        }
    return out;
}

WindowAttributes tieWindow() {
    WindowAttributes attrs = smallWindow("ties");
    attrs.width = TW;
    attrs.height = TH;
    return attrs;
}

// Which frames of two runs of tieFrames differ, and in how many pixels.
std::string tieDifferences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
    if (got.size() != want.size()) return "another number of frames";
    std::string out;
    const std::size_t frame = TW * TH;
    for (std::size_t f = 0; f * frame < got.size(); ++f) {
        int n = 0;
        for (std::size_t i = f * frame; i < (f + 1) * frame; ++i) n += got[i] != want[i];
        if (n > 0)
            out += std::string(velmora::testing::ties::kPlaces[f / 2].name) + (f % 2 ? " smooth: " : " nearest: ") +
                   std::to_string(n) + " pixels; ";
    }
    return out;
}

}  // namespace

TEST(WindowFramePath, TheWindowShowsWhatTheFrameTextureHolds) {
    Application app("sdl");
    Window& window = app.createWindow(smallWindow("frame path"));
    ASSERT_NE(app.renderer(), nullptr);
    Stage& stage = window.stage();
    stage.addChild(at(0xFFFF0000, 8, 8, 0, 0));    // top left
    stage.addChild(at(0xFF0000FF, 8, 8, 56, 40));  // bottom right
    // A clip: only the scrollRect's 10 x 6 of the green square shows.
    auto clipped = std::make_shared<Sprite>();
    clipped->addChild(at(0xFF00FF00, 30, 30, 0, 0));
    clipped->setScrollRect(Rectangle(0, 0, 10, 6));
    clipped->setX(20);
    clipped->setY(2);
    stage.addChild(clipped);
    // A blend mode that reads the window under it, over part of a red bar.
    stage.addChild(at(0xFFFF0000, 30, 8, 0, 30));
    auto diff = at(0xFFFFFFFF, 12, 12, 20, 26);
    diff->setBlendMode(BlendMode::DIFFERENCE);
    stage.addChild(diff);
    // A masked bitmap: only the mask's lower half of it shows.
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0xFFFFFF);
    mask->graphics().drawRect(44, 20, 10, 5);
    stage.addChild(mask);
    auto masked = at(0xFFFFFF00, 10, 10, 44, 15);
    masked->setMask(mask);
    stage.addChild(masked);

    window.backend().makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    const auto shown = backBuffer();
    EXPECT_EQ(shown[2 * W + 2], 0xFF0000u) << "the window is the right way up";
    EXPECT_EQ(shown[45 * W + 60], 0x0000FFu);
    EXPECT_EQ(shown[4 * W + 25], 0x00FF00u);
    EXPECT_EQ(shown[10 * W + 25], 0x000000u) << "outside the clip";
    EXPECT_EQ(shown[32 * W + 25], 0x00FFFFu) << "white minus red";
    EXPECT_EQ(shown[22 * W + 48], 0xFFFF00u);
    EXPECT_EQ(shown[17 * W + 48], 0x000000u) << "outside the mask";

    // The read-back draws the same frame into the renderer's texture.
    auto read = app.renderer()->readPixels();
    ASSERT_NE(read, nullptr);
    int off = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((read->getPixel32(x, y) & 0xFFFFFF) != shown[y * W + x]) ++off;
    EXPECT_EQ(off, 0);

    // Frames kept readable are copied to the window: the same picture there.
    app.renderer()->setFrameReadable(true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    EXPECT_EQ(backBuffer(), shown);
}

TEST(WindowFramePath, ObjectsDrawingWithTheirOwnGlCallsSeeTheTopRowFirst) {
    Application app("sdl");
    Window& window = app.createWindow(smallWindow("frame path"));
    ASSERT_NE(app.renderer(), nullptr);
    Stage& stage = window.stage();
    stage.addChild(at(0xFFFF0000, 8, 8, 40, 0));
    auto custom = std::make_shared<DisplayObject>();
    int calls = 0;
    custom->addEventListener(Event::RENDER_OPENGL, [&](Event&) {
        ++calls;
        // The first four rows of the framebuffer it is given: the top of the picture.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 16, 4);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    stage.addChild(custom);
    window.backend().makeCurrent();
    // The first frame meets the object while drawing into the window; the
    // next ones keep their own copy of the frame.
    for (int frame = 0; frame < 2; ++frame) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        app.renderer()->render(stage, W, H);
        const auto shown = backBuffer();
        EXPECT_EQ(shown[1 * W + 2], 0x0000FFu) << "frame " << frame;
        EXPECT_EQ(shown[46 * W + 2], 0x000000u) << "frame " << frame;
        EXPECT_EQ(shown[2 * W + 42], 0xFF0000u) << "frame " << frame;
    }
    EXPECT_EQ(calls, 2);
    // Without such an object, frames go straight to the window again.
    stage.removeChild(custom);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    app.renderer()->render(stage, W, H);
    const auto shown = backBuffer();
    EXPECT_EQ(shown[1 * W + 2], 0x000000u);
    EXPECT_EQ(shown[2 * W + 42], 0xFF0000u);
    EXPECT_EQ(app.renderer()->lastFrameStats().drawCalls, 1) << "no copy of the frame";
}

TEST(WindowFramePath, CullingLosesNoSampleOfAMultisampledWindow) {
    // A window made with antialiasing has several samples a pixel, off the
    // pixel centres: an image whose pixel centres another covers still shows
    // in the samples that the other leaves, along its top row and left column.
    Application app("sdl");
    Window& window = app.createWindow(smallWindow("multisampled", 4));
    ASSERT_NE(app.renderer(), nullptr);
    ASSERT_EQ(window.backend().context().antialiasing, 4) << "the window has its samples";
    Stage& stage = window.stage();
    // Culling takes part for images with some transparency: one clear texel,
    // at a corner that the upper copy, larger, holds beyond the lower one.
    auto img = std::make_shared<BitmapData>(20, 20, true, 0xFFE0A020);
    img->setPixel32(19, 19, 0x00000000);
    for (bool smooth : {false, true}) {
        stage.removeChildren();
        for (double at : {10.0, 10.3}) {
            auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
            b->setX(at);
            b->setY(at);
            if (at > 10) {
                b->setScaleX(1.2);
                b->setScaleY(1.2);
            }
            stage.addChild(b);
        }
        window.backend().makeCurrent();
        std::vector<std::uint32_t> shown[2];
        for (bool on : {false, true}) {
            app.renderer()->setOverdrawCulling(on);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, W, H);
            shown[on] = backBuffer();
        }
        app.renderer()->setOverdrawCulling(true);
        EXPECT_NE(shown[0][10 * W + 20], 0x000000u) << "the lower image shows in the top row's samples";
        int off = 0;
        for (int i = 0; i < W * H; ++i) off += shown[1][i] != shown[0][i];
        EXPECT_EQ(off, 0) << (smooth ? "smooth" : "nearest") << ": pixels that culling changed";
    }
}

// A window of soft-edged discs (size x size texels, colours changing
// across them) at fractional places, reaching past its edges, at scales
// that round, every turnEvery-th one turned (none when 0), drawn in pieces
// around what later ones cover: the frame with culling must be the one
// without, in both sampling modes.
struct CulledWindow {
    const char* title;
    int w, h, size, n;
    double spanX, spanY, offset;
    int turnEvery;
};
void expectCullingKeepsEveryPixel(const CulledWindow& c) {
    Application app("sdl");
    WindowAttributes attrs = smallWindow(c.title);
    attrs.width = c.w;
    attrs.height = c.h;
    Window& window = app.createWindow(attrs);
    ASSERT_NE(app.renderer(), nullptr);
    app.renderer()->setDrawingInPieces(true);
    Stage& stage = window.stage();
    auto img = std::make_shared<BitmapData>(c.size, c.size, true, 0);
    const double middle = c.size / 2.0;
    const int du = 216 / c.size, dv = 192 / c.size;
    for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
            const double d = std::hypot(x + 0.5 - middle, y + 0.5 - middle);
            const auto a =
                static_cast<std::uint32_t>(std::lround(std::clamp((middle - 0.5 - d) / 4, 0.0, 1.0) * 255));
            img->setPixel32(x, y, (a << 24) | (static_cast<std::uint32_t>(40 + du * x) << 16) |
                                      (static_cast<std::uint32_t>(250 - dv * y) << 8) | 0x30u);
        }
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 16807 % 2147483647;
        return static_cast<double>(seed) / 2147483647.0;
    };
    const double scales[] = {1, 1.37, 0.6, 2.3};
    for (bool smooth : {true, false}) {
        stage.removeChildren();
        for (int i = 0; i < c.n; ++i) {
            auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
            b->setX(next() * c.spanX - c.offset);
            b->setY(next() * c.spanY - c.offset);
            b->setScaleX(scales[i % 4]);
            b->setScaleY(scales[(i / 4) % 4]);
            if (c.turnEvery > 0 && i % c.turnEvery == 5) b->setRotation(20);
            stage.addChild(b);
        }
        window.backend().makeCurrent();
        std::vector<std::uint32_t> shown[2];
        int cut = 0;
        for (bool on : {false, true}) {
            app.renderer()->setOverdrawCulling(on);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, c.w, c.h);
            shown[on] = backBuffer(c.w, c.h);
            if (on) cut = app.renderer()->lastFrameStats().cut;
        }
        app.renderer()->setOverdrawCulling(true);
        EXPECT_GT(cut, 0) << c.title << (smooth ? ", smooth" : ", nearest") << ": some images are drawn in pieces";
        int off = 0;
        for (std::size_t i = 0; i < shown[0].size(); ++i) off += shown[1][i] != shown[0][i];
        EXPECT_EQ(off, 0) << c.title << (smooth ? ", smooth" : ", nearest") << ": pixels that culling changed";
    }
}

TEST(WindowFramePath, PartlyCoveredImagesInTheWindowKeepEveryPixel) {
    // The window's framebuffer is bottom-up: images drawn in pieces around
    // what later ones cover take each pixel's texels from its place there,
    // and must draw what the whole images draw, at fractional places and
    // scales that round.
    expectCullingKeepsEveryPixel({"pieces", W, H, 24, 60, 70, 56, 12, 0});
}

TEST(WindowFramePath, ABatchCulledInStripesKeepsEveryPixelOfTheWindow) {
    // A window tall and busy enough that its batch is culled in stripes of
    // rows, whose edges sit on the rasteriser's tiles counted from the
    // window's bottom row (its height no whole number of tiles), some
    // images turned (drawn whole in every stripe they reach).
    expectCullingKeepsEveryPixel({"stripes", 300, 290, 32, 900, 340, 330, 30, 29});
}

TEST(WindowFramePath, TexelsOnTexelEdgesAreTheSameWhateverTheSettingsAndThreads) {
    // The window's framebuffer is bottom-up: where pixel centres fall on
    // texel edges, drawing quads in pieces or whole, culling or not, and
    // the rasteriser's threads (a child program each) change no pixel.
    if (!velmora::testing::ties::childOutput().empty()) GTEST_SKIP() << "a child draws only its own frames";
    Application app("sdl");
    app.createWindow(tieWindow());
    ASSERT_NE(app.renderer(), nullptr);
    app.renderer()->setDrawingInPieces(false);
    app.renderer()->setOverdrawCulling(false);
    const auto whole = tieFrames(app);
    for (bool pieces : {false, true})
        for (bool culling : {false, true}) {
            if (!pieces && !culling) continue;
            app.renderer()->setDrawingInPieces(pieces);
            app.renderer()->setOverdrawCulling(culling);
            EXPECT_EQ(tieDifferences(tieFrames(app), whole), "")
                << "pieces " << (pieces ? "on" : "off") << ", culling " << (culling ? "on" : "off");
        }
    // Two threads cut quads in pieces by default, eight do not.
    for (const char* threads : {"2", "8"}) {
        std::vector<std::uint32_t> got;
        ASSERT_TRUE(velmora::testing::ties::runChild(std::string("LP_NUM_THREADS=") + threads,
                                                     "WindowFramePath.ChildDrawsTiesInItsWindow", got));
        EXPECT_EQ(tieDifferences(got, whole), "") << "LP_NUM_THREADS=" << threads;
    }
}

// The child's side of the test above: its frames with the machine's own choices.
TEST(WindowFramePath, ChildDrawsTiesInItsWindow) {
    if (velmora::testing::ties::childOutput().empty()) GTEST_SKIP() << "run in a child process by the test above";
    Application app("sdl");
    app.createWindow(tieWindow());
    ASSERT_NE(app.renderer(), nullptr);
    velmora::testing::ties::writeWords(tieFrames(app), velmora::testing::ties::childOutput());
}

TEST(WindowFramePath, TheOpaquePartOfAnImageDrawsTheWholeImagesPixelsInTheWindow) {
    // The window's rows run bottom-up: an image drawn as only its part with
    // some alpha must show exactly the whole image's pixels there too.
    Application app("sdl");
    WindowAttributes attrs = smallWindow("trim");
    attrs.width = 120;
    attrs.height = 100;
    Window& window = app.createWindow(attrs);
    ASSERT_NE(app.renderer(), nullptr);
    Stage& stage = window.stage();
    const auto img = velmora::testing::trim::image();
    int failed = 0, rows = 0;
    for (const auto& c : velmora::testing::trim::cases(attrs.width, attrs.height)) {
        stage.removeChildren();
        stage.addChild(velmora::testing::trim::bitmap(img, c));
        std::vector<std::uint32_t> shown[2];
        for (int culling = 0; culling < 2; ++culling) {
            app.renderer()->setOverdrawCulling(culling ? std::optional<bool>() : std::optional<bool>(false));
            window.backend().makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            app.renderer()->render(stage, attrs.width, attrs.height);
            shown[culling] = backBuffer(attrs.width, attrs.height);
        }
        ++rows;
        int off = 0;
        for (std::size_t i = 0; i < shown[0].size(); ++i) off += shown[0][i] != shown[1][i];
        if (off > 0 && failed++ < 40) ADD_FAILURE() << c.name << ": " << off << " pixels";
    }
    EXPECT_EQ(failed, 0) << "rows of " << rows << " where the window did not show the whole image's pixels";
}

TEST(WindowFramePath, CodeDrawingBesideAFrameInTheWindowFindsTheStateItsContractSays) {
    // A frame straight into the window, its batch culled in stripes, then an
    // object drawing with its own GL calls (into a picture the right way up,
    // this first frame), and the caller's GL code after render().
    using velmora::testing::GlState;
    constexpr int w = 300, h = 290;
    for (std::optional<bool> culling : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)})
        for (bool scissored : {false, true}) {
            const std::string row = std::string(!culling ? "culling by default" : *culling ? "culling on" : "culling off") +
                                    (scissored ? ", caller's scissor on" : "");
            Application app("sdl");
            WindowAttributes attrs = smallWindow("state");
            attrs.width = w;
            attrs.height = h;
            Window& window = app.createWindow(attrs);
            ASSERT_NE(app.renderer(), nullptr);
            app.renderer()->setOverdrawCulling(culling);
            Stage& stage = window.stage();
            velmora::testing::stripedDiscs(stage, w, h);
            int listened = 0;
            auto custom = std::make_shared<DisplayObject>();
            custom->addEventListener(Event::RENDER_OPENGL, [&](Event& e) {
                ++listened;
                const auto& r = static_cast<RenderEvent&>(e);
                EXPECT_EQ(GlState::differences(GlState::read(), GlState::contract(static_cast<GLint>(r.framebuffer),
                                                                                    r.targetWidth, r.targetHeight)),
                          "")
                    << row << ", listener";
            });
            window.backend().makeCurrent();
            for (int frame = 0; frame < 3; ++frame) {
                if (frame == 1) stage.addChild(custom);
                GlState::setCaller(0, w, h, scissored, {3, 4, 50, 60});
                app.renderer()->render(stage, w, h);
                EXPECT_EQ(GlState::differences(GlState::read(), GlState::contract(0, w, h)), "")
                    << row << ", after frame " << frame;
                if (frame == 0 && culling != false) {
                    EXPECT_GT(app.renderer()->lastFrameStats().hidden, 0) << row << ": culled";
                }
            }
            EXPECT_EQ(listened, 2) << row;
        }
}

TEST(WindowFramePath, TheFirstFrameThroughTheFrameTextureAfterWindowFramesShowsTheWindowsPicture) {
    // Every way a frame comes to go through the frame texture after frames
    // straight into the window: that first frame (or the image read) is the
    // window's picture, as are the frames after it.
    namespace sw = velmora::testing::switches;
    Application app("sdl");
    WindowAttributes attrs = smallWindow("switches");
    attrs.width = sw::kW;
    attrs.height = sw::kH;
    Window& window = app.createWindow(attrs);
    ASSERT_NE(app.renderer(), nullptr);
    for (sw::Switch s : sw::kSwitches)
        for (bool culling : {true, false})
            for (bool smooth : {false, true}) {
                app.renderer()->setOverdrawCulling(culling ? std::optional<bool>() : std::optional<bool>(false));
                sw::twoImages(window.stage(), smooth);
                const auto r = sw::afterWindowFrames(*app.renderer(), window.stage(), s,
                                                     [&] { window.backend().makeCurrent(); });
                const std::string row = std::string(sw::name(s)) + (culling ? ", culling" : ", no culling") +
                                        (smooth ? ", smooth" : ", nearest");
                EXPECT_EQ(r.first, 0) << row << ": pixels of the first frame through the texture";
                EXPECT_EQ(r.later, 0) << row << ": pixels of a later frame";
            }
}

TEST(WindowFramePath, OtherSwitchesBetweenTheWindowAndTexturesKeepThePicture) {
    // Each way a frame or a draw goes from the window's framebuffer to a
    // texture's, or back, the picture after it is the window's steady one.
    namespace sw = velmora::testing::switches;
    Application app("sdl");
    WindowAttributes attrs = smallWindow("switches");
    attrs.width = sw::kW;
    attrs.height = sw::kH;
    Window& window = app.createWindow(attrs);
    Renderer& renderer = *app.renderer();
    Stage& stage = window.stage();
    auto frame = [&](int w = sw::kW, int h = sw::kH) {
        window.backend().makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.render(stage, w, h);
        return sw::windowPixels(w, h);
    };
    for (bool smooth : {false, true}) {
        const std::string mode = smooth ? " (smooth)" : " (nearest)";
        sw::twoImages(stage, smooth);
        frame();
        const auto steady = frame();
        // Back to the window after a frame drawn again into the texture.
        ASSERT_NE(renderer.readPixels(), nullptr);
        EXPECT_EQ(sw::differences(frame(), steady), 0) << "a window frame after readPixels()" << mode;
        // A picture of the stage drawn into an image between window frames
        // (as a scene transition keeps the scene it leaves).
        auto still = std::make_shared<BitmapData>(sw::kW, sw::kH, false, 0);
        still->draw(stage);
        EXPECT_EQ(sw::differences(sw::imagePixels(*still), steady), 0) << "the stage drawn into an image" << mode;
        EXPECT_EQ(sw::differences(frame(), steady), 0) << "a window frame after BitmapData.draw" << mode;
        // A group picture (an image under a blend mode that reads the
        // window) inside a window frame, then in a frame of the texture.
        auto over = std::make_shared<Bitmap>(sw::coded(0x80), PixelSnapping::AUTO, smooth);
        over->setX(30);
        over->setY(40);
        over->setBlendMode(BlendMode::DIFFERENCE);
        stage.addChild(over);
        frame();
        const auto grouped = frame();
        auto read = renderer.readPixels();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(sw::differences(sw::imagePixels(*read), grouped), 0) << "a group in a window frame" << mode;
        EXPECT_EQ(sw::differences(frame(), grouped), 0) << "a window frame after a group" << mode;
        stage.removeChild(over);
    }
    // The still frame: the loop draws nothing while the picture stays the
    // same; a screenshot taken then is the window's picture.
    sw::twoImages(stage, false);
    ASSERT_TRUE(app.runFrame());
    ASSERT_TRUE(app.runFrame());
    window.backend().makeCurrent();
    const auto shown = sw::windowPixels();
    auto read = renderer.readPixels();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(sw::differences(sw::imagePixels(*read), shown), 0) << "readPixels() of the still frame";
    // A resize: the window's height changes under the programs.
    window.resize(sw::kW, 100);
    const auto resized = frame(sw::kW, 100);
    EXPECT_EQ(sw::differences(frame(sw::kW, 100), resized), 0) << "the first window frame after a resize";
    read = renderer.readPixels();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(sw::differences(sw::imagePixels(*read), resized), 0) << "readPixels() after a resize";
}

TEST(WindowFramePath, AListenersFirstFrameInTheWindowIsTheFramesAfterIt) {
    // A listener inside a clip, met first in a frame straight into the
    // window: it finds its clip's scissor there as in the frames after it
    // (which go through the frame texture), and its first frame is theirs,
    // whatever it does with what is under it, announced or not, and it runs
    // once a frame.
    namespace sw = velmora::testing::switches;
    using velmora::testing::GlState;
    Application app("sdl");
    WindowAttributes attrs = smallWindow("listener");
    attrs.width = sw::kW;
    attrs.height = sw::kH;
    Window& window = app.createWindow(attrs);
    Renderer& renderer = *app.renderer();
    Stage& stage = window.stage();
    window.backend().makeCurrent();
    GLProgram flat({{"attribute vec2 aPos; void main() { gl_Position = vec4(aPos, 0.0, 1.0); }", false},
                    {"precision mediump float; uniform vec4 uColor; void main() { gl_FragColor = uColor; }", true}});
    ASSERT_TRUE(flat.linked()) << flat.log();
    GLuint quad = 0;
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enum Draws { CLEARS, MULTIPLIES, STRAIGHT_ALPHA, ADDS };
    struct Kind {
        const char* name;
        Draws draws;
        bool announced;
    };
    const Kind kinds[] = {{"clears its clip", CLEARS, false},
                          {"multiplies what is under it, announced", MULTIPLIES, true},
                          {"multiplies what is under it", MULTIPLIES, false},
                          {"blends with straight alpha", STRAIGHT_ALPHA, false},
                          {"blends with straight alpha, announced", STRAIGHT_ALPHA, true},
                          {"adds", ADDS, false}};
    for (const Kind& kind : kinds)
        for (bool smooth : {false, true}) {
            const std::string row = std::string(kind.name) + (smooth ? ", smooth" : ", nearest");
            sw::twoImages(stage, smooth);
            // Frames without the listener go straight into the window.
            for (int i = 0; i < 2; ++i) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                renderer.render(stage, sw::kW, sw::kH);
            }
            const auto without = sw::windowPixels();
            auto clip = std::make_shared<Sprite>();
            clip->setScrollRect(Rectangle(0, 0, 100, 50));
            clip->setX(20);
            clip->setY(30);
            auto custom = std::make_shared<DisplayObject>();
            int frame = 0, calls = 0;
            custom->addEventListener(Event::RENDER_OPENGL, [&](Event& e) {
                ++calls;
                const auto& r = static_cast<RenderEvent&>(e);
                EXPECT_EQ(GlState::differences(GlState::read(),
                                               GlState::contract(static_cast<GLint>(r.framebuffer), r.targetWidth,
                                                                 r.targetHeight, true, {20, 30, 100, 50})),
                          "")
                    << row << ", frame " << frame << ": what the listener finds";
                if (kind.draws == CLEARS) {
                    glClearColor(0, 0, 1, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                    return;
                }
                flat.bind();
                if (kind.draws == MULTIPLIES) {
                    glUniform4f(flat.uniform("uColor"), 0.5f, 1.0f, 0.25f, 1.0f);
                    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
                } else if (kind.draws == STRAIGHT_ALPHA) {
                    glUniform4f(flat.uniform("uColor"), 0.2f, 0.9f, 0.4f, 0.5f);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glUniform4f(flat.uniform("uColor"), 0.25f, 0.1f, 0.5f, 0.5f);
                    glBlendFunc(GL_ONE, GL_ONE);
                }
                glBindBuffer(GL_ARRAY_BUFFER, quad);
                const GLint pos = flat.attribute("aPos");
                glEnableVertexAttribArray(static_cast<GLuint>(pos));
                glVertexAttribPointer(static_cast<GLuint>(pos), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
                glDrawArrays(GL_TRIANGLES, 0, 6);
                glDisableVertexAttribArray(static_cast<GLuint>(pos));
            });
            clip->addChild(custom);
            stage.addChild(clip);
            if (kind.announced) renderer.expectCustomDrawing();
            std::vector<std::uint32_t> shown[3];
            for (frame = 0; frame < 3; ++frame) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                renderer.render(stage, sw::kW, sw::kH);
                shown[frame] = sw::windowPixels();
            }
            EXPECT_EQ(calls, 3) << row << ": once a frame";
            EXPECT_EQ(sw::differences(shown[0], shown[1]), 0) << row << ": the first frame is the later ones";
            EXPECT_EQ(sw::differences(shown[2], shown[1]), 0) << row;
            // The listener drew, within its clip only.
            EXPECT_GT(sw::differences(shown[1], without), 0) << row;
            int outside = 0;
            for (int y = 0; y < sw::kH; ++y)
                for (int x = 0; x < sw::kW; ++x)
                    if (x < 20 || x >= 120 || y < 30 || y >= 80)
                        outside += shown[1][static_cast<std::size_t>(y * sw::kW + x)] !=
                                   without[static_cast<std::size_t>(y * sw::kW + x)];
            EXPECT_EQ(outside, 0) << row << ": pixels changed outside the clip";
            stage.removeChild(clip);
        }
    glDeleteBuffers(1, &quad);
}
