// What colour matrices, label styles and layer fades look like when drawn.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Config.h"
#include "graphics/ColorMatrix.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/scene/BackgroundLayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "support/PixelTest.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {
namespace {

using platform::display::Bitmap;
using platform::display::BitmapData;

class ColorPixelTest : public PixelTest {
protected:
    void SetUp() override {
        antialias_ = Config::antialias;
        Config::antialias = false;  // glyph blocks drawn sharp, so each pixel has one source
    }
    void TearDown() override {
        Config::antialias = antialias_;
        TweenManager::resetStatics();
        BitmapFont::resetStatics();
        PixelTest::TearDown();
    }
    bool antialias_ = false;
};

TEST_F(ColorPixelTest, AWhiteBitmapColourisedRedShowsPureRed) {
    auto white = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 20, true, 0xFFFFFFFF));
    white->setFilters({ColorMatrix().colorize(0xFF0000).getFilter()});
    stage().addChild(white);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 10, 10, 0xFFFF0000));
    EXPECT_TRUE(pixelNear(*img, 30, 30, 0xFFFFFFFF));  // outside: the stage
}

// The built-in "A" is 5 x 6 (rows 01100, 10010, ...); at font scale 4 each
// glyph pixel is a 4 x 4 block. With the outline, the text sits at (1, 1)
// and the outline copies at every shift of 0 to 2 pixels.
TEST_F(ColorPixelTest, ALabelShowsItsBackgroundOutlineAndTintWhereExpected) {
    auto label = std::make_shared<Label>();
    label->set_fixedWidth(false);
    label->set_fontScale(4);
    label->set_text("A");
    label->set_background(true);
    label->set_backgroundColor(0x0000FF);
    label->set_outlineColor(0x00FF00);
    label->set_outline(true);
    label->set_color(0xFF0000);
    stage().addChild(label);
    ASSERT_EQ(label->layoutWidth(), 22);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 6, 3, 0xFFFF0000)) << "the letter, tinted red";
    EXPECT_TRUE(pixelNear(*img, 6, 0, 0xFF00FF00)) << "the outline above it";
    EXPECT_TRUE(pixelNear(*img, 2, 2, 0xFF0000FF)) << "the background in the letter's empty corner";
    EXPECT_TRUE(pixelNear(*img, 40, 40, 0xFFFFFFFF)) << "the stage outside the label";
}

TEST_F(ColorPixelTest, ABackgroundLayerHalfwayThroughItsFadeIsHalfTransparent) {
    auto layer = std::make_shared<BackgroundLayer>(5, "Infection", 0, 0, 0, 1, platform::display::BlendMode::NORMAL,
                                                   -1, false);
    layer->loadFromImg(std::make_shared<BitmapData>(64, 64, true, 0xFFFF0000), false);
    stage().addChild(layer);
    auto before = render();
    EXPECT_TRUE(pixelNear(*before, 32, 32, 0xFFFF0000));
    layer->fadeTo(0, 1000);
    TweenManager::update(500);
    auto img = render();
    EXPECT_TRUE(pixelNear(*img, 32, 32, 0xFFFF8080, 3));  // red at half alpha over white
    TweenManager::update(500);
    EXPECT_TRUE(pixelNear(*render(), 32, 32, 0xFFFFFFFF));
}

}  // namespace
}  // namespace velmora::testing
