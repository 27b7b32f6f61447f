/*
 * Checks what layers do on their own as the camera moves and time passes. updatePosition() takes
 * the camera position and the elapsed time; from them a layer sets its own offset, its overlay,
 * its moved flag or its background frame. Background layers first need load(), which works from
 * the screen and scene sizes in Engine statics and the picture in Data, so tests set these
 * beforehand. Fades run separately, on TweenManager::update().
 */
#include "models/scene/Layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "models/background/ImageBackground.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/ScrollingBitmap.h"
#include "models/scene/TileLayer.h"
#include "platform/display/BitmapData.h"
#include "support/TraceCapture.h"
#include "utils/motion/Easing.h"
#include "utils/motion/TweenManager.h"
#include "support/DataInMemory.h"

using namespace velmora;
using platform::display::BitmapData;
using platform::display::BlendMode;

namespace {

// Works in its destructor, so it also runs when an ASSERT leaves the test early. Data has to be
// reset because tests hand it pointers to models on their own stack.
struct Restore {
    bool snap = Config::pixelsnap;
    ~Restore() {
        Config::pixelsnap = snap;
        Data::resetStatics();
        Engine::screenWidth = Engine::screenHeight = Engine::sceneWidth = Engine::sceneHeight = 0;
    }
};

// The running engine's screen and scene sizes, as background layers read them.
void view(int screenWidth, int screenHeight, int sceneWidth, int sceneHeight) {
    Engine::screenWidth = screenWidth;
    Engine::screenHeight = screenHeight;
    Engine::sceneWidth = sceneWidth;
    Engine::sceneHeight = sceneHeight;
}

std::shared_ptr<Layer> tiled(double factor) {
    return std::make_shared<Layer>(1, "L", 0, factor, factor, 0.35, BlendMode::MULTIPLY,
                                   std::make_shared<TileLayer>(1, 32, 32, 4, 4));
}

}  // namespace

TEST(LayerTest, ChildrenOpacityAndBlendMode) {
    auto l = tiled(1);
    // Child order is drawing order: tiles at the bottom, actors above them, the overlay on top.
    ASSERT_EQ(l->numChildren(), 3);
    EXPECT_EQ(l->getChildAt(0), l->tiles);
    EXPECT_EQ(l->getChildAt(1), l->actorContainer);
    EXPECT_EQ(l->getChildAt(2), l->overlay);
    EXPECT_DOUBLE_EQ(l->alpha(), 0.35);
    EXPECT_EQ(l->tiles->blendMode(), BlendMode::MULTIPLY);
}

TEST(LayerTest, PixelSnappingRoundsTheLayerAndCountsWholeTiles) {
    Restore restore;
    Config::pixelsnap = true;
    auto l = tiled(1);
    l->updatePosition(10.5, 0, 10);
    // 10.5 is rounded, not cut, which gives -11. The overlay moves the other way by the same 11
    // and so stays still on screen.
    EXPECT_EQ(l->x(), -11);
    EXPECT_EQ(l->overlay->x(), 11);
    EXPECT_EQ(l->cameraOldX, 0);  // int(int(10.5) / 32)
    // Cleared by hand, so that a true afterwards can come just from the next call. int(31.9) / 32
    // is still 0, while 32 / 32 is 1.
    l->cameraMoved = false;
    l->updatePosition(31.9, 0, 10);  // still in the first tile
    EXPECT_FALSE(l->cameraMoved);
    l->updatePosition(32, 0, 10);
    EXPECT_TRUE(l->cameraMoved);

    Config::pixelsnap = false;
    auto m = tiled(0.5);
    m->updatePosition(10.5, 3, 10);
    EXPECT_DOUBLE_EQ(m->x(), -5.25);
    EXPECT_DOUBLE_EQ(m->overlay->x(), 10.5);
    m->cameraMoved = false;
    m->updatePosition(10.6, 3, 10);  // a fraction of a pixel moves the tiles
    EXPECT_TRUE(m->cameraMoved);

    // The HUD: factors 0 and no tiles; the layer stays, its overlay follows.
    Layer hud(-1, "__hud__", -1, 0, 0, 1, BlendMode::NORMAL, nullptr);
    hud.updatePosition(200, 100, 10);
    EXPECT_EQ(hud.x(), 0);
    EXPECT_EQ(hud.overlay->x(), 200);
    EXPECT_EQ(hud.numChildren(), 2);
}

TEST(LayerTest, BackgroundParallaxFromImageScreenAndSceneSizes) {
    Restore restore;
    // Screen 640 x 480, scene 1280 x 960.
    view(640, 480, 1280, 960);
    struct Case {
        int imageWidth;
        bool customScroll;
        double expected;
    };
    // With width 960 the camera can travel 1280 - 640 = 640 and the picture moves half of that,
    // 320, which is exactly the 960 - 640 that does not fit the screen.
    const Case cases[] = {
        {640, false, 0},                            // no wider than the screen
        {1280, false, 0},                           // as wide as the scene
        {960, false, 1 - (1280.0 - 960) / (1280 - 640)},  // between: 0.5
        {1000, true, 0.25},                         // the layer's own factors
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageWidth);
        ImageBackground model(4, -1, "Sky", {100}, 0, 0, false);
        model.img = std::make_shared<BitmapData>(c.imageWidth, 10);
        model.frames = {model.img};
        velmora::testing::dataWith({&model});
        BackgroundLayer layer(2, "Sky", 0, 0.25, 0.25, 1, BlendMode::NORMAL, 4, c.customScroll);
        layer.load();
        EXPECT_DOUBLE_EQ(layer.scrollFactorX, c.expected);
        ASSERT_EQ(layer.getBitmap(), layer.bitmap);
        // The offset is cut to a whole pixel: a factor of 0.5 at camera 101 gives 50.5, so -50,
        // and 0.25 gives 25.25, so -25.
        layer.updatePosition(101, 0, 10);
        EXPECT_EQ(layer.x(), -static_cast<int>(c.expected * 101));
    }
}

TEST(LayerTest, BackgroundWithoutResourceWarnsAndWrongKindThrows) {
    Restore restore;
    test::TraceCapture trace;
    velmora::testing::dataWith({});
    BackgroundLayer empty(2, "Sky", 0, 1, 1, 1, BlendMode::NORMAL, 4, false);
    empty.load();
    EXPECT_EQ(empty.numChildren(), 0);
    EXPECT_TRUE(trace.contains("Warning: Could not load a background. Ignoring..."));
    // A plain Resource under ID 4 is refused in the constructor, whereas a missing one lets the
    // layer be built and load() finish with no picture.
    Resource notImage(4, "Thing", -1);
    velmora::testing::dataWith({&notImage});
    EXPECT_THROW(BackgroundLayer(2, "Sky", 0, 1, 1, 1, BlendMode::NORMAL, 4, false), std::invalid_argument);
}

TEST(LayerTest, AnimatedBackgroundChangesFrameWhenItsDurationIsReached) {
    Restore restore;
    view(640, 480, 640, 480);
    ImageBackground model(4, -1, "Sky", {100, 100}, 0, 0, false);
    auto f0 = std::make_shared<BitmapData>(8, 8), f1 = std::make_shared<BitmapData>(8, 8);
    model.img = f0;
    model.frames = {f0, f1};
    velmora::testing::dataWith({&model});
    BackgroundLayer layer(2, "Sky", 0, 1, 1, 1, BlendMode::NORMAL, 4, false);
    layer.load();
    // Nine steps of 10 make 90, short of the frame's 100. The tenth reaches it, switches the frame
    // and restarts the count at 0.
    for (int step = 1; step <= 9; ++step) layer.updatePosition(0, 0, 10);
    EXPECT_EQ(layer.bitmap->bitmapData(), f0);
    layer.updatePosition(0, 0, 10);
    EXPECT_EQ(layer.bitmap->bitmapData(), f1);
    EXPECT_EQ(layer.currTime, 0);
}

TEST(LayerTest, ScrollingBitmapScrollsWrapsAndFollowsParallax) {
    auto image = std::make_shared<BitmapData>(100, 50);
    ScrollingBitmap s(image, 5, 0);
    ASSERT_TRUE(s.image9);
    EXPECT_EQ(s.image9->x(), 100);
    EXPECT_EQ(s.image9->y(), 50);
    for (int i = 0; i < 200; ++i) s.update(0, 0, 10);  // 0.5 a step: reaches 100 after 200 steps
    // Exactly 100 is not yet past the width, so the reset to 0 comes a step later.
    EXPECT_DOUBLE_EQ(s.xP, 100);
    s.update(0, 0, 10);
    EXPECT_DOUBLE_EQ(s.xP, 0);  // past the width: back to 0

    ScrollingBitmap once(image, 5, 0, 0, 0, 0, false);
    for (int i = 0; i < 300; ++i) once.update(0, 0, 10);
    EXPECT_DOUBLE_EQ(once.xP, 150);  // a single image scrolls on without wrapping
    EXPECT_FALSE(once.image2);

    ScrollingBitmap p(image, 0, 0, 0.5, 0);
    p.update(-500, 0, 10);  // xPos = 250: positive offsets are not wrapped
    EXPECT_EQ(p.image1->x(), 250);
    // -250 leaves -50 after whole widths of 100 are taken off, and image3 sits 100 further right,
    // at 50.
    p.xPos = -250;
    p.resetPositions();
    EXPECT_EQ(p.image1->x(), -50);
    EXPECT_EQ(p.image3->x(), 50);
}

TEST(LayerTest, FadesMoveTheDisplayAlphaAndANewFadeReplacesTheRunningOne) {
    // Declared before the layers, so it is destroyed after them and clears the tweens last.
    struct Reset {
        ~Reset() { TweenManager::resetStatics(); }
    } reset;
    auto l = std::make_shared<RegularLayer>(3, "Sky", 0, 0, 0, 1, BlendMode::NORMAL);
    EXPECT_FALSE(l->alphaTween);
    l->fadeTo(0, 1000);
    ASSERT_TRUE(l->alphaTween);
    TweenFloat* tween = l->alphaTween.get();
    TweenManager::update(500);
    EXPECT_DOUBLE_EQ(l->alpha(), 0.5);

    // A second fade restarts the same tween from the current alpha.
    l->fadeTo(1, 100, Easing::linear);
    EXPECT_EQ(l->alphaTween.get(), tween);
    EXPECT_DOUBLE_EQ(l->alphaTween->startValue, 0.5);
    TweenManager::update(50);
    EXPECT_DOUBLE_EQ(l->alpha(), 0.75);
    // Shown or hidden meanwhile, the running fade goes on moving the alpha.
    l->setAlpha(0);
    TweenManager::update(50);
    EXPECT_DOUBLE_EQ(l->alpha(), 1);
    EXPECT_FALSE(l->alphaTween->active);

    // A fade of no duration ends at the next step, not inside the call.
    l->fadeTo(0.25, 0);
    EXPECT_DOUBLE_EQ(l->alpha(), 1);
    TweenManager::update(10);
    EXPECT_DOUBLE_EQ(l->alpha(), 0.25);

    // An alpha that is not a number is refused; a layer may go while it fades.
    test::TraceCapture trace;
    l->fadeTo(std::nan(""), 100);
    EXPECT_TRUE(trace.contains("Sky"));
    EXPECT_DOUBLE_EQ(l->alpha(), 0.25);
    auto other = std::make_shared<Layer>(4, "Board", 1, 1, 1, 1, BlendMode::NORMAL, nullptr);
    other->fadeTo(0, 1000);
    // The layer dies with its whole fade still to run. The next update must find no tween left
    // that would write to it.
    other.reset();
    TweenManager::update(10);
    EXPECT_EQ(TweenManager::activeObjects().size(), 0u);
}
