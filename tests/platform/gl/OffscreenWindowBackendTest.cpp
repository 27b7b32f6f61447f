// The "offscreen" backend: the whole application with its window and
// renderer on an EGL surfaceless context, no display server.
#include "platform/gl/OffscreenWindowBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"
#include "support/TempDir.h"

using namespace platform;
using velmora::testing::PixelTest;

namespace {

// Runs whole applications on the offscreen backend and checks the pixels their renderer leaves
// behind. Tests build an app, give it this 32 x 24 window, put shapes under the display root, then
// step frames with runFrame() or let exec() loop. The first ones compare single pixels with known
// colours. The later ones are about skipped redraws: they change the tree between two frames, read
// the picture, then call invalidate() and draw again, and the two pictures must match. The order
// matters there, since the forced redraw replaces the picture being judged.
WindowAttributes smallWindow() {
    WindowAttributes a;
    a.width = 32;
    a.height = 24;
    a.context.background = 0x336699;
    a.context.antialiasing = 2;
    return a;
}

// The square covers x and y from 4 up to 12, so a test finds it at (8, 8) and the bare background
// at (20, 20).
std::shared_ptr<display::Shape> square(std::uint32_t rgb) {
    auto s = std::make_shared<display::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(4, 4, 8, 8);
    return s;
}

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name;
    // setenv copies the value, so a temporary string may be passed.
    ScopedEnv(const char* n, const std::string& value) : name(n) { setenv(n, value.c_str(), 1); }
    // Removes the variable instead of putting back an earlier value.
    ~ScopedEnv() { unsetenv(name); }
};

}  // namespace

TEST(OffscreenWindowBackend, TheApplicationDrawsItsStageWithoutADisplayServer) {
    Application app("offscreen");
    Window& w = app.createWindow(smallWindow());
    EXPECT_TRUE(w.backend().hasGlContext());
    EXPECT_FALSE(w.backend().paced());
    // smallWindow() asks for 2 samples; the backend must report what it really gives.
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
    // (38, 28) lies outside the old 32 x 24 frame, so it can only hold the background if the frame
    // was drawn at the new size.
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 38, 28, 0xFF336699, 0));
}

TEST(OffscreenWindowBackend, TheLoopShowsTheStageFirstAndSavesTheChosenFrame) {
    // What the stage holds when the loop starts is shown at once; the first
    // frame's work (here: adding a square) is shown in the second.
    testing_support::TempDir dir;
    for (int shot : {1, 2}) {
        const std::string path = dir.str() + "frame-" + std::to_string(shot) + ".png";
        // Set before the Application is built and, as locals die in reverse order, unset only
        // after it is gone.
        ScopedEnv file("VELMORA_SCREENSHOT", path);
        ScopedEnv frame("VELMORA_SCREENSHOT_FRAME", std::to_string(shot));
        Application app("offscreen");
        app.createWindow(smallWindow());
        app.displayRoot()->addChild(square(0x00FF00));
        int frames = 0;
        app.onFrame.add([&] {
            // The red square has the same rectangle as the green one and is added later, so it
            // hides it: (8, 8) is green in frame 1 and red in frame 2.
            if (++frames == 1) app.displayRoot()->addChild(square(0xFF0000));
            if (frames > 10) app.exit(9);  // the screenshot did not end the loop
        });
        // Code 0 means the loop ended by itself after the screenshot; the listener's guard would
        // give 9, which fails here instead of looping for ever.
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
    // Taken after the first frame, so that the checks below count only presentations made since
    // then.
    const long drawn = w.framesPresented();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn) << "still frames are not drawn again";
    EXPECT_EQ(frames, 4) << "while the frames themselves go on";
    // framesShown() counts still frames too, unlike the window's framesPresented().
    EXPECT_EQ(app.framesShown(), 4);

    // The square now covers x from 14 up to 22: (20, 8) turns red and (8, 8) goes back to the
    // background.
    red->setX(10);
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn + 1);
    auto frame = app.renderer()->readPixels();
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 20, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelTest::pixelNear(*frame, 8, 8, 0xFF336699, 0));
    // The move must cost one drawing only; the frame after it is still again.
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(w.framesPresented(), drawn + 1);
}

TEST(OffscreenWindowBackend, AFrameLeftUndrawnIsThePictureAFullRedrawGives) {
    // A container drawn as one picture, with a filter that makes its clear
    // pixels show (an alpha offset), is composited over the bounds of all its
    // children: hidden and transparent ones move that region too.
    struct Case {
        const char* what;
        // setUp runs before the first frame, move between the first and the second, so the second
        // frame is the one that might wrongly be left undrawn.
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
             // The shape leaves the group before it joins the hidden container; the test's own
             // pointer keeps it alive in between.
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
        // The rows for red, green and blue change nothing; the last one adds 96 to alpha, so a
        // clear pixel inside the filtered region becomes translucent black and darkens the
        // background.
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
        // Forces the next frame to be drawn although nothing changed, which gives the reference
        // picture.
        w.invalidate();
        ASSERT_TRUE(app.runFrame());
        auto redrawn = app.renderer()->readPixels();
        ASSERT_TRUE(shown && redrawn);
        int off = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x) off += shown->getPixel32(x, y) != redrawn->getPixel32(x, y);
        EXPECT_EQ(off, 0) << what << ": pixels of the frame left as it was that a full redraw changes";
        // Moved by (12, 10), the green square would span x 16 to 24 and y 14 to 22. With the red
        // one at 4 to 12 the region becomes 4 to 24 by 4 to 22, so (15, 15) is inside it yet in
        // neither square. Without this check, two pictures that both ignored the moved child would
        // pass.
        EXPECT_NE(redrawn->getPixel32(15, 15), 0xFF336699u) << what << ": the group's region reaches the moved child";
    }
}

TEST(OffscreenWindowBackend, StillFramesFollowHiddenTilesAndDroppedGpuCopies) {
    // Changes that show though nothing shown moved: a hidden tile moved out
    // of its map (which then clips its shown tiles to its rectangle, cut at
    // a half pixel), and an image that lives on the GPU only losing its copy.
    struct Case {
        const char* what;
        std::function<void(display::Sprite& root)> setUp;
        std::function<void()> change;
    };
    // Declared outside the cases because setUp fills them and change uses them later; both lambdas
    // capture them by reference.
    std::shared_ptr<display::Tile> hiddenTile;
    std::shared_ptr<display::BitmapData> gpuOnly;
    const Case cases[] = {
        {"a hidden tile moved out of its map",
         [&](display::Sprite& root) {
             auto set = std::make_shared<display::Tileset>(std::make_shared<display::BitmapData>(8, 8, true, 0xFFFF0000),
                                                           std::vector<display::Rectangle>{{0, 0, 8, 8}});
             auto map = std::make_shared<display::Tilemap>(12, 12, set, false);
             map->setX(0.5);
             map->setY(4.5);
             // The two shown tiles span 0 to 8 and 4 to 12, so they just fill the 12 x 12 map, and
             // the hidden one starts inside it too.
             map->addTile(std::make_shared<display::Tile>(0, 0, 0));
             map->addTile(std::make_shared<display::Tile>(0, 4, 4));
             hiddenTile = std::make_shared<display::Tile>(0, 2, 2);
             hiddenTile->visible = false;
             map->addTile(hiddenTile);
             root.addChild(map);
         },
         [&] { hiddenTile->x = 20; }},
        {"an image on the GPU only losing its copy",
         [&](display::Sprite& root) {
             gpuOnly = std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00);
             auto b = std::make_shared<display::Bitmap>(gpuOnly);
             b->setX(3);
             b->setY(3);
             root.addChild(b);
         },
         [&] { gpuOnly->setGpuTexture(nullptr); }},
    };
    for (const auto& [what, setUp, change] : cases) {
        Application app("offscreen");
        Window& w = app.createWindow(smallWindow());
        setUp(*app.displayRoot());
        ASSERT_TRUE(app.runFrame());
        // Set only by the image case; the reset at the end of each round keeps it null for the
        // others.
        if (gpuOnly) {
            ASSERT_NE(gpuOnly->gpuTexture(), nullptr) << what;
            // The first frame has put the image on the GPU, so its pixels in memory can go; the
            // extra frame then draws from the GPU copy alone.
            gpuOnly->disposeSoftwareBuffer();
            ASSERT_TRUE(app.runFrame());
        }
        // Read before the change, to prove below that the change can be seen at all.
        auto before = app.renderer()->readPixels();
        change();
        ASSERT_TRUE(app.runFrame());
        auto shown = app.renderer()->readPixels();
        w.invalidate();
        ASSERT_TRUE(app.runFrame());
        auto redrawn = app.renderer()->readPixels();
        ASSERT_TRUE(before && shown && redrawn);
        // off compares the frame after the change with the forced redraw; changed compares the
        // frame before it with that redraw. If changed were 0, an off of 0 would prove nothing.
        int off = 0, changed = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x) {
                off += shown->getPixel32(x, y) != redrawn->getPixel32(x, y);
                changed += before->getPixel32(x, y) != redrawn->getPixel32(x, y);
            }
        EXPECT_EQ(off, 0) << what << ": pixels of the frame left as it was that a full redraw changes";
        EXPECT_GT(changed, 0) << what << ": the change shows";
        gpuOnly.reset();
        hiddenTile.reset();
    }
}
