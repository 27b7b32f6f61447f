// The "offscreen" backend: the whole application with its window and
// renderer on an EGL surfaceless context, no display server.
#include "platform/gl/OffscreenWindowBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"
#include "support/TempDir.h"

using namespace platform;
using velmora::testing::PixelTest;

namespace {

WindowAttributes smallWindow() {
    WindowAttributes a;
    a.width = 32;
    a.height = 24;
    a.context.background = 0x336699;
    a.context.antialiasing = 2;
    return a;
}

std::shared_ptr<display::Shape> square(std::uint32_t rgb) {
    auto s = std::make_shared<display::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(4, 4, 8, 8);
    return s;
}

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* n, const std::string& value) : name(n) { setenv(n, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name); }
};

}  // namespace

TEST(OffscreenWindowBackend, TheApplicationDrawsItsStageWithoutADisplayServer) {
    Application app("offscreen");
    Window& w = app.createWindow(smallWindow());
    EXPECT_TRUE(w.backend().hasGlContext());
    EXPECT_FALSE(w.backend().paced());
    EXPECT_EQ(w.backend().context().antialiasing, 0) << "no multisampling without a surface";
    ASSERT_NE(app.renderer(), nullptr);
    app.displayRoot()->addChild(square(0xFF0000));
    ASSERT_TRUE(app.runFrame());
    auto frame = app.renderer()->readPixels();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 32);
    EXPECT_EQ(frame->height(), 24);
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 8, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 20, 20, 0xFF336699, 0));

    // A resize takes effect at once and the next frame has the new size.
    w.resize(40, 30);
    app.runFrame();
    frame = app.renderer()->readPixels();
    EXPECT_EQ(frame->width(), 40);
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 38, 28, 0xFF336699, 0));
}

TEST(OffscreenWindowBackend, TheLoopShowsTheStageFirstAndSavesTheChosenFrame) {
    // What the stage holds when the loop starts is shown at once; the first
    // frame's work (here: adding a square) is shown in the second.
    testing_support::TempDir dir;
    for (int shot : {1, 2}) {
        const std::string path = dir.str() + "frame-" + std::to_string(shot) + ".png";
        ScopedEnv file("VELMORA_SCREENSHOT", path);
        ScopedEnv frame("VELMORA_SCREENSHOT_FRAME", std::to_string(shot));
        Application app("offscreen");
        app.createWindow(smallWindow());
        app.displayRoot()->addChild(square(0x00FF00));
        int frames = 0;
        app.onFrame.add([&] {
            if (++frames == 1) app.displayRoot()->addChild(square(0xFF0000));
            if (frames > 10) app.exit(9);  // the screenshot did not end the loop
        });
        EXPECT_EQ(app.exec(), 0) << "frame " << shot;
        EXPECT_EQ(app.framesShown(), shot);
        auto png = display::BitmapData::loadPNG(path);
        ASSERT_TRUE(png) << path;
        EXPECT_TRUE(PixelTest::pixelNear(*png, 8, 8, shot == 1 ? 0xFF00FF00 : 0xFFFF0000, 0)) << "frame " << shot;
        EXPECT_TRUE(PixelTest::pixelNear(*png, 20, 20, 0xFF336699, 0)) << "frame " << shot;
    }
}

TEST(OffscreenWindowBackend, TheLoopDrawsAFrameOnlyWhenItsPictureChanged) {
    Application app("offscreen");
    Window& w = app.createWindow(smallWindow());
    auto red = square(0xFF0000);
    app.displayRoot()->addChild(red);
    int frames = 0;
    app.onFrame.add([&] { ++frames; });
    ASSERT_TRUE(app.runFrame());
    const long drawn = w.framesPresented();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn) << "still frames are not drawn again";
    EXPECT_EQ(frames, 4) << "while the frames themselves go on";
    EXPECT_EQ(app.framesShown(), 4);

    red->setX(10);
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn + 1);
    auto frame = app.renderer()->readPixels();
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 20, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 8, 8, 0xFF336699, 0));
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn + 1);
}

TEST(OffscreenWindowBackend, AFrameLeftUndrawnIsThePictureAFullRedrawGives) {
    // A container drawn as one picture, with a filter that makes its clear
    // pixels show (an alpha offset), is composited over the bounds of all its
    // children: hidden and transparent ones move that region too.
    struct Case {
        const char* what;
        std::function<void(display::Sprite&, display::Shape&)> setUp, move;
    };
    const Case cases[] = {
        {"a hidden child moved", [](display::Sprite&, display::Shape& s) { s.setVisible(false); },
         [](display::Sprite&, display::Shape& s) { s.setX(12); s.setY(10); }},
        {"a transparent child moved", [](display::Sprite&, display::Shape& s) { s.setAlpha(0); },
         [](display::Sprite&, display::Shape& s) { s.setX(12); s.setY(10); }},
        {"a hidden container's child moved",
         [](display::Sprite& group, display::Shape& s) {
             auto inner = std::make_shared<display::Sprite>();
             inner->setVisible(false);
             group.removeChild(&s);
             inner->addChild(s.sharedFromThis());
             group.addChild(inner);
         },
         [](display::Sprite&, display::Shape& s) { s.setX(12); s.setY(10); }},
    };
    for (const auto& [what, setUp, move] : cases) {
        Application app("offscreen");
        Window& w = app.createWindow(smallWindow());
        auto group = std::make_shared<display::Sprite>();
        group->setFilters({std::make_shared<display::ColorMatrixFilter>(
            std::array<double, 20>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 96})});
        group->addChild(square(0xFF0000));
        auto other = square(0x00FF00);
        group->addChild(other);
        app.displayRoot()->addChild(group);
        setUp(*group, *other);
        ASSERT_TRUE(app.runFrame());
        move(*group, *other);
        ASSERT_TRUE(app.runFrame());
        auto shown = app.renderer()->readPixels();
        w.invalidate();
        ASSERT_TRUE(app.runFrame());
        auto redrawn = app.renderer()->readPixels();
        ASSERT_TRUE(shown && redrawn);
        int off = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x) off += shown->getPixel32(x, y) != redrawn->getPixel32(x, y);
        EXPECT_EQ(off, 0) << what << ": pixels of the frame left as it was that a full redraw changes";
        EXPECT_NE(redrawn->getPixel32(15, 15), 0xFF336699u) << what << ": the group's region reaches the moved child";
    }
}
