// Text labels on actors: attached as the actor's child and actor value,
// replaced rather than doubled, styled through the actor, shown at the
// actor's own opacity.
#include "engine/Labels.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "graphics/BitmapAnimation.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/actor/ActorFixture.h"
#include "models/resource/Font.h"
#include "support/DataInMemory.h"
#include "support/MemoryAssets.h"
#include "utils/ClassRegistry.h"

namespace velmora::testing {
namespace {

class LabelsTest : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // The fixture's data, reading the fonts' files from memory.
        dataWith({sprite.get()}, assets);
        BitmapFont::resetStatics();
    }
    void TearDown() override {
        ActorFixture::TearDown();
        BitmapFont::resetStatics();
        Engine::SCALE = 1;
    }
    test::MemoryAssets assets;
    // Font 12: 'H' 6 x 8 advancing 7, line height 9, with the "lspace" of a bitmap font.
    static void addTitleFont(test::MemoryAssets& assets) {
        assets.addText("assets/graphics/1x/font-12.fnt", R"(<font><info face="Title" lspace="0"/>
            <common lineHeight="9"/><chars><char id="72" x="0" y="0" width="6" height="8" xadvance="7"/></chars></font>)");
        assets.addImage("assets/graphics/1x/font-12.png", platform::display::BitmapData(8, 8, true, 0xFFFFFFFF));
    }
    static int labelsOn(const Actor& a) {
        int n = 0;
        for (const auto& child : a.children())
            if (dynamic_cast<Label*>(child.get())) ++n;
        return n;
    }
};

TEST_F(LabelsTest, CreateAttachesALabelInPlaceOfTheActorsImage) {
    Actor& a = card();
    Labels::create(&a);
    ASSERT_NE(a.label, nullptr);
    EXPECT_EQ(a.label->parent(), &a);
    EXPECT_FALSE(a.drawActor);
    EXPECT_FALSE(a.currAnimation->visible());
    EXPECT_EQ(a.getActorValue(Labels::LABEL).objectAs<Label>(), a.label.get());
    EXPECT_EQ(a.label->get_fontScale(), 3);
    EXPECT_FALSE(a.label->get_multiLine());
    EXPECT_FALSE(a.label->get_fixedWidth());
    EXPECT_FALSE(a.label->get_useColor());
    EXPECT_EQ(a.label->get_font(), BitmapFont::fetch("default"));
    EXPECT_EQ(ClassRegistry::getField(a, "label").objectAs<Label>(), a.label.get());

    Labels::setText(&a, "Hi");
    EXPECT_EQ(a.label->rows(), (std::vector<std::string>{"Hi"}));
}

TEST_F(LabelsTest, ASecondCreateReplacesTheFirstLabel) {
    Actor& a = card();
    Labels::create(&a);
    Ref<Label> first(a.label.get());
    Labels::create(&a);
    EXPECT_EQ(labelsOn(a), 1);
    EXPECT_FALSE(first);  // nobody holds the old label any more
    EXPECT_EQ(a.getActorValue(Labels::LABEL).objectAs<Label>(), a.label.get());
    EXPECT_FALSE(a.drawActor);

    Labels::destroy(&a);
    EXPECT_EQ(labelsOn(a), 0);
    EXPECT_EQ(a.label, nullptr);
    EXPECT_TRUE(a.getActorValue(Labels::LABEL).isNull());
    EXPECT_TRUE(a.drawActor);
}

TEST_F(LabelsTest, WithoutALabelOrAnActorNothingHappens) {
    Actor& a = card();
    a.disableActorDrawing();
    Labels::destroy(&a);
    EXPECT_FALSE(a.drawActor);  // drawing stays off: there was no label to take away
    Labels::setText(&a, "x");
    Labels::setFont(&a, nullptr);
    Labels::enableTextWrap(&a, 10);
    Labels::setAlignment(&a, TextAlign::CENTER);
    EXPECT_EQ(a.label, nullptr);
    Labels::create(nullptr);
    Labels::setText(nullptr, "x");
}

TEST_F(LabelsTest, WrapWidthIsInGamePixels) {
    Engine::SCALE = 2;
    Actor& a = card();
    Labels::create(&a);
    Labels::enableTextWrap(&a, 100);
    EXPECT_EQ(a.label->getFieldWidth(), 200);
    EXPECT_TRUE(a.label->get_multiLine());
    EXPECT_TRUE(a.label->get_fixedWidth());
    Labels::setAlignment(&a, TextAlign::CENTER);
    EXPECT_EQ(a.label->get_alignment(), TextAlign::CENTER);
    // A width whose scaled value passes the int range is the largest field.
    Labels::enableTextWrap(&a, std::numeric_limits<int>::max());
    EXPECT_EQ(a.label->getFieldWidth(), Label::MAX_SIZE);
    Labels::enableTextWrap(&a, std::numeric_limits<int>::min());
    EXPECT_EQ(a.label->getFieldWidth(), 1);
}

TEST_F(LabelsTest, FontsSetScaleOneAndTheFontsSpacingsAndNullMeansTheDefault) {
    Actor& a = card();
    Labels::create(&a);
    Labels::setText(&a, "Hi");

    // A missing font resource is the built-in font, at scale 1.
    Labels::setFont(&a, nullptr);
    EXPECT_EQ(a.label->get_fontScale(), 1);
    EXPECT_EQ(a.label->get_font(), BitmapFont::fetch("default"));
    EXPECT_EQ(a.label->get_velmoraFont(), nullptr);

    // A loaded bitmap-font resource brings its letter and line spacing.
    addTitleFont(assets);
    Font font(12, 0, "Title", false);
    font.loadGraphics();
    ASSERT_TRUE(font.graphicsLoaded);
    font.letterSpacing = 2;
    a.label->set_fontScale(3);
    Labels::setFont(&a, &font);
    EXPECT_EQ(a.label->get_fontScale(), 1);
    EXPECT_EQ(a.label->get_font(), font.font);
    EXPECT_EQ(a.label->get_letterSpacing(), 2);
    EXPECT_EQ(a.label->get_lineSpacing(), 9);

    // Text changes take the font's spacings again.
    font.letterSpacing = 4;
    Labels::setText(&a, "HH");
    EXPECT_EQ(a.label->get_letterSpacing(), 4);
    EXPECT_EQ(a.label->layoutWidth(), 7 + 4 + 7);
}

TEST_F(LabelsTest, SettingTextWithAGameFontReadsNoAsset) {
    Actor& a = card();
    Labels::create(&a);
    addTitleFont(assets);
    Font font(12, 0, "Title", false);
    font.loadGraphics();
    Labels::setFont(&a, &font);
    assets.requests.clear();
    for (int i = 0; i < 1000; ++i) Labels::setText(&a, i % 2 ? "H" : "HH");
    EXPECT_TRUE(assets.requests.empty());
    EXPECT_EQ(a.label->get_lineSpacing(), 9);  // the bitmap-font decision still holds
    EXPECT_EQ(a.label->rows(), (std::vector<std::string>{"H"}));
}

TEST_F(LabelsTest, TheLabelShowsAtTheActorsAlphaNotItsSquare) {
    Actor& a = card();
    Labels::create(&a);
    Labels::setText(&a, "Hi");
    a.setAlpha(0.5);
    a.label->set_background(true);
    step();
    step();
    // The display tree multiplies the actor's alpha into its child once.
    EXPECT_EQ(a.label->alpha(), 1);
    EXPECT_EQ(a.label->getAlpha(), 1);
    for (const auto& tile : a.label->characterTilemap()->tiles()) EXPECT_EQ(tile->alpha, 1);
    EXPECT_EQ(a.alpha() * a.label->alpha(), 0.5);
}

TEST_F(LabelsTest, TheLabelFollowsTheAnimationsAnchor) {
    Actor& a = card();
    Labels::create(&a);
    a.switchAnimation("big");
    EXPECT_EQ(a.label->x(), a.currAnimation->x());
    EXPECT_EQ(a.label->y(), a.currAnimation->y());
    a.switchAnimation("idle");
    EXPECT_EQ(a.label->x(), a.currAnimation->x());
}

}  // namespace
}  // namespace velmora::testing
