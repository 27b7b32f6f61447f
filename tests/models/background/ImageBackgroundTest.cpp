#include "models/background/ImageBackground.h"

#include <gtest/gtest.h>

#include "engine/Config.h"
#include "platform/display/BitmapData.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"

using namespace velmora;
using platform::display::BitmapData;

TEST(ImageBackgroundTest, FramesLoadByNumberAndUnloadToPlaceholders) {
    test::MemoryAssets assets;
    Resource::atlasActive = [](int atlasID) { return atlasID == 1; };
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
    Resource::resetStatics();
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
