#include "models/background/ImageBackground.h"

#include <gtest/gtest.h>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "models/background/ColorBackground.h"
#include "platform/display/Graphics.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/ScrollingBitmap.h"
#include "support/EngineHarness.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "support/DataInMemory.h"

using namespace velmora;
using platform::display::BitmapData;

TEST(ImageBackgroundTest, FramesLoadByNumberAndUnloadToPlaceholders) {
    test::MemoryAssets assets;
    velmora::testing::dataWith({}, assets);
    velmora::testing::gameWithAtlases({{1, true}});
    assets.addImage("assets/graphics/1x/background-3-0.png", BitmapData(10, 10, true, 0xFF112233));
    ImageBackground single(3, 1, "Sky", {}, 1, 1, false);
    ASSERT_TRUE(single.graphicsLoaded);
    EXPECT_EQ(single.img->getPixel32(0, 0), 0xFF112233u) << "no durations: the frame named -0";

    assets.addImage("assets/graphics/1x/background-4-1.png", BitmapData(5, 5, true, 0xFF445566));
    test::TraceCapture trace;
    ImageBackground anim(4, 1, "Clouds", {95, 100}, 1, 1, false);
    ASSERT_EQ(anim.frames.size(), 2u);
    EXPECT_EQ(anim.frames[1]->getPixel32(0, 0), 0xFF445566u);
    EXPECT_EQ(anim.frames[0]->width(), 1) << "a missing frame shows a placeholder";
    EXPECT_TRUE(trace.contains("Background 4,Clouds: image assets/graphics/1x/background-4-0.png is missing"));
    anim.unloadGraphics();
    EXPECT_FALSE(anim.graphicsLoaded);
    ASSERT_EQ(anim.frames.size(), 2u) << "one placeholder per duration";
    EXPECT_EQ(anim.frames[1]->width(), 1);
    GameModel::resetStatics();
}

TEST(ImageBackgroundTest, RepeatingImageIsTiledToCoverTheScreen) {
    struct Case {
        int iw, ih, sw, sh;
        int w, h;
    };
    const Case cases[] = {
        {100, 100, 640, 480, 700, 500},
        {100, 100, 640, 500, 700, 600},
        {640, 480, 640, 480, 640, 480},
        {800, 600, 640, 480, 800, 600},
    };
    for (const auto& c : cases) {
        ImageBackground bg(1, 0, "Tile", {}, 1, 1, true);
        bg.img = std::make_shared<BitmapData>(c.iw, c.ih, true, 0xFF00FF00);
        bg.img->setPixel32(0, 0, 0xFFFF0000);
        bg.drawRepeated(c.sw, c.sh);
        EXPECT_TRUE(bg.repeated);
        EXPECT_EQ(bg.img->width(), c.w) << c.iw << " for " << c.sw;
        EXPECT_EQ(bg.img->height(), c.h) << c.ih << " for " << c.sh;
        EXPECT_EQ(bg.img->getPixel32(c.iw >= c.sw ? 0 : c.iw, 0), 0xFFFF0000u);
    }
}

TEST(ImageBackgroundTest, UnloadKeepsAtLeastOneFrameAndEmptyImagesAreNotTiled) {
    test::MemoryAssets assets;
    velmora::testing::dataWith({}, assets);
    velmora::testing::gameWithAtlases({{1, true}});
    assets.addImage("assets/graphics/1x/background-3-0.png", BitmapData(10, 10));
    ImageBackground single(3, 1, "Sky", {}, 1, 1, false);
    single.unloadGraphics();
    ASSERT_EQ(single.frames.size(), 1u) << "no durations still means one frame";
    GameModel::resetStatics();

    // A disposed image measures 0 x 0 (images are never made smaller than 1 x 1).
    struct Case {
        const char* what;
        std::shared_ptr<BitmapData> image;
    } cases[] = {
        {"missing", nullptr},
        {"disposed", [] {
             auto d = std::make_shared<BitmapData>(10, 10);
             d->dispose();
             return d;
         }()},
    };
    for (const auto& c : cases) {
        test::TraceCapture trace;
        ImageBackground bg(7, 0, "Rain", {}, 0, 0, true);
        bg.img = c.image;
        bg.drawRepeated(640, 480);
        EXPECT_TRUE(bg.repeated) << c.what;
        EXPECT_EQ(bg.img, c.image) << c.what;
        EXPECT_TRUE(trace.contains("Background 7,Rain: an image of")) << c.what;
        bg.drawRepeated(640, 480);  // told once
        EXPECT_EQ(trace.count("cannot be tiled"), 1) << c.what;
    }
}

TEST(ImageBackgroundTest, ReloadingRebuildsEveryLayerOfTheSceneShowingIt) {
    // The running engine whose layers show the backgrounds; its game's files
    // take the background's images too.
    velmora::testing::EngineHarness h;
    test::MemoryAssets& assets = *h.assets;
    // The backgrounds' atlas, active, in the running game.
    GameModel::instance->atlases.emplace(1, Atlas(1, "Backgrounds", true, {}));
    assets.addImage("assets/graphics/1x/background-3-0.png", BitmapData(10, 10, true, 0xFF112233));
    ImageBackground bg(3, 1, "Sky", {}, 0, 0, false);
    ImageBackground other(4, 1, "Sea", {}, 0, 0, false);
    Data::get().resources.set(3, velmora::testing::lent(bg));
    Data::get().resources.set(4, velmora::testing::lent(other));
    auto a = std::make_shared<BackgroundLayer>(1, "A", 0, 0, 0, 1, platform::display::BlendMode::NORMAL, 3, false);
    auto b = std::make_shared<BackgroundLayer>(2, "B", 1, 0, 0, 1, platform::display::BlendMode::NORMAL, 3, false);
    auto c = std::make_shared<BackgroundLayer>(3, "C", 2, 0, 0, 1, platform::display::BlendMode::NORMAL, 4, false);
    for (auto* l : {a.get(), b.get(), c.get()}) {
        l->load();
        h.engine().layers.backgroundLayers.push_back(l);
    }
    const auto shownByC = c->getBitmap();

    assets.addImage("assets/graphics/1x/background-3-0.png", BitmapData(20, 20, true, 0xFF445566));
    bg.reloadGraphics(-1);
    for (auto* l : {a.get(), b.get()}) {
        auto bitmap = std::dynamic_pointer_cast<platform::display::Bitmap>(l->getBitmap());
        ASSERT_TRUE(bitmap) << l->layerName;
        EXPECT_EQ(bitmap->bitmapData(), bg.img) << l->layerName;
        EXPECT_EQ(bitmap->bitmapData()->getPixel32(0, 0), 0xFF445566u) << l->layerName;
        EXPECT_EQ(l->numChildren(), 1) << l->layerName;
    }
    EXPECT_EQ(c->getBitmap(), shownByC) << "a layer showing another background is left alone";

    h.engine().layers.backgroundLayers.clear();
}

namespace {

// A 400 x 300 image whose pixel (x, y) names its place, so that a tiled copy
// can be checked pixel by pixel.
std::unique_ptr<BitmapData> pattern() {
    auto b = std::make_unique<BitmapData>(400, 300, true, 0);
    for (int y = 0; y < 300; y += 37)
        for (int x = 0; x < 400; x += 23) b->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 12 | y));
    return b;
}

// The image covers w x h with copies of the pattern: checked at the pattern's
// marked pixels of every copy.
void expectTiled(const std::shared_ptr<BitmapData>& img, int w, int h, const char* what) {
    ASSERT_TRUE(img) << what;
    ASSERT_GE(img->width(), w) << what;
    ASSERT_GE(img->height(), h) << what;
    int wrong = 0, checked = 0;
    for (int cy = 0; cy < h; cy += 300)
        for (int cx = 0; cx < w; cx += 400)
            for (int y = 0; y < 300 && cy + y < h; y += 37)
                for (int x = 0; x < 400 && cx + x < w; x += 23, ++checked)
                    if (img->getPixel32(cx + x, cy + y) != (0xFF000000u | static_cast<std::uint32_t>(x << 12 | y))) ++wrong;
    EXPECT_GT(checked, 0) << what;
    EXPECT_EQ(wrong, 0) << what;
}

struct ScreenSize {
    ScreenSize(int w, int h) : oldW(Engine::screenWidth), oldH(Engine::screenHeight) {
        Engine::screenWidth = w;
        Engine::screenHeight = h;
    }
    ~ScreenSize() {
        Engine::screenWidth = oldW;
        Engine::screenHeight = oldH;
    }
    int oldW, oldH;
};

}  // namespace

// A repeating background covers the screen in asset pixels, int(screenWidth
// x SCALE) by int(screenHeight x SCALE), also when the screen is larger than
// the stage (zoomed out to 1000 x 750, or a full-screen scale mode): when its
// atlas loads later, when a layer shows it after the screen grew, when the
// screen grows during the scene, and for every frame of an animated one.
TEST(ImageBackgroundTest, RepeatingBackgroundsCoverAScreenLargerThanTheStage) {
    velmora::testing::EngineHarness h;
    test::MemoryAssets& assets = *h.assets;
    GameModel::instance->atlases.emplace(1, Atlas(1, "Later", false, {}));
    GameModel::instance->atlases.emplace(2, Atlas(2, "Now", true, {}));
    for (const char* path : {"assets/graphics/1x/background-3-0.png", "assets/graphics/1x/background-4-0.png",
                             "assets/graphics/1x/background-4-1.png", "assets/graphics/1x/background-5-0.png"})
        assets.addImage(path, *pattern());

    {
        ScreenSize zoomed(1000, 750);
        ImageBackground later(3, 1, "Later", {}, 0, 0, true);
        EXPECT_FALSE(later.graphicsLoaded);
        later.loadGraphics();  // the atlas loads after the zoom
        expectTiled(later.img, 1000, 750, "loaded after the zoom");
    }

    // Loaded at the stage size, then shown by a layer after the screen grew.
    ImageBackground anim(4, 2, "Anim", {100, 100}, 0, 0, true);
    ImageBackground still(5, 2, "Still", {}, 0, 0, true);
    Data::get().resources.set(4, velmora::testing::lent(anim));
    Data::get().resources.set(5, velmora::testing::lent(still));
    BackgroundLayer grows(2, "Grows", 1, 0, 0, 1, platform::display::BlendMode::NORMAL, 5, false);
    grows.load();
    {
        ScreenSize zoomed(1000, 750);
        BackgroundLayer layer(1, "Sky", 0, 0, 0, 1, platform::display::BlendMode::NORMAL, 4, false);
        layer.load();
        auto* s = dynamic_cast<ScrollingBitmap*>(layer.getBitmap().get());
        ASSERT_TRUE(s);
        expectTiled(s->image1->bitmapData(), 1000, 750, "frame 0 shown after the zoom");
        for (int i = 0; i < 10; ++i) layer.updatePosition(0, 0, 10);
        ASSERT_EQ(layer.currIndex, 1);
        expectTiled(s->image1->bitmapData(), 1000, 750, "frame 1 shown after the zoom");
        expectTiled(s->image9->bitmapData(), 1000, 750, "a copy of frame 1");

        // The layer loaded before the zoom is tiled again at its next step.
        grows.updatePosition(0, 0, 10);
        auto* g = dynamic_cast<ScrollingBitmap*>(grows.getBitmap().get());
        ASSERT_TRUE(g);
        expectTiled(g->image1->bitmapData(), 1000, 750, "zoomed during the scene");
        // The nine copies reach the screen's right and bottom edges at every wrap.
        for (double x : {0.0, -1.0, -0.5 * g->cacheWidth, -g->cacheWidth + 1}) {
            g->xPos = x;
            g->yPos = x * 0.75;
            g->resetPositions();
            EXPECT_GE(g->image9->x() + g->cacheWidth, 1000) << x;
            EXPECT_GE(g->image9->y() + g->cacheHeight, 750) << x;
            EXPECT_LE(g->image4->x(), 0) << x;
        }
    }
}

TEST(ImageBackgroundTest, EveryKindPaintsThroughTheBackgroundInterface) {
    // A colour and a gradient paint the rectangle; an image paints nothing
    // here (its layer shows it); a transparent colour leaves what was there.
    const ColorBackground colour(0x112233), transparent(ColorBackground::TRANSPARENT);
    const GradientBackground gradient(0x000000, 0xFFFFFF);
    const ImageBackground image(7, -1, "Sky", {100}, 0, 0, false);
    struct Case {
        const Background* background;
        bool paints;
    };
    for (const Case& c : {Case{&colour, true}, Case{&gradient, true}, Case{&image, false}, Case{&transparent, false}}) {
        platform::display::Graphics g;
        c.background->draw(g, 0, 0, 64, 48);
        EXPECT_EQ(!g.empty(), c.paints);
    }
}
