// The drawing context headless: the vector commands it leaves on its target
// graphics (placement, scale, camera shift, stroke and fill), its string
// cache and its refusals. The pixels are checked on the offscreen backend
// (gpu/GPixelTest.cpp).
#include "graphics/G.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using platform::display::BitmapFill;
using platform::display::Graphics;
using platform::display::SolidFill;
using Cmd = Graphics::Command;

// Gives each test a fresh command list and trace recorder, and guards the process-wide state the
// drawing context reads: the asset scale, the camera and the string and font caches.
class GTest : public ::testing::Test {
protected:
    // At scale 1 with the camera at the origin, expected coordinates equal scene coordinates
    // unless a test changes one of them.
    void SetUp() override {
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
        Config::antialias = false;
    }
    // The caches outlive a context, so a string drawn in one test would otherwise still be counted
    // in the next.
    void TearDown() override {
        G::resetStatics();
        BitmapFont::resetStatics();
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
    }
    // A context on `graphics` at the present asset scale.
    std::unique_ptr<G> make() {
        // The context only points at the fixture's graphics, which outlives the contexts made
        // inside a test body.
        auto g = std::make_unique<G>();
        g->graphics = &graphics;
        return g;
    }
    // The built-in pixel font as the context's default font.
    static void useBuiltInFont(G& g) {
        // The font has to be stored before the fetch, which looks it up by name.
        DefaultFontGenerator::generateAndStoreDefaultFont();
        g.defaultFont->font = BitmapFont::fetch("default");
    }
    // Picks the commands of one kind out of the variant list, in the order they were issued. They
    // are copies, so they stay usable after graphics.clear(), but without a clear they include
    // everything drawn earlier in the test.
    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const Cmd& c : graphics.commands())
            if (auto* p = std::get_if<T>(&c)) out.push_back(*p);
        return out;
    }
    // The last line style set before the first shape command.
    std::vector<Graphics::SetLineStyle> styles() const { return all<Graphics::SetLineStyle>(); }

    Graphics graphics;
    // Collects the trace lines that the tests of non-finite values and oversized strings look at.
    testing::TraceRecorder trace;
};

// An actor with just the fields that placement reads. The odd height of 7 makes halving it with
// floor visible: 3, not 3.5.
std::shared_ptr<Actor> bareActor(double colX, double colY) {
    auto a = std::make_shared<Actor>(nullptr);
    a->colX = colX;
    a->colY = colY;
    a->cacheWidth = 10;
    a->cacheHeight = 7;
    return a;
}

TEST_F(GTest, ShapesAreScaledAndTranslated) {
    Engine::SCALE = 2;
    auto g = make();
    g->translate(5, 1);  // 10, 2 drawing pixels
    // Scene values are doubled and then moved by the translation: x = 1 * 2 + 10 = 12 and y = 2 *
    // 2 + 2 = 6, with a size of 6 x 8.
    g->fillRect(1, 2, 3, 4);
    // An ellipse is recorded by its bounding box, so a centre at 12 and a radius of 6 give a left
    // edge of 6 and a width of 12.
    g->drawCircle(1, 1, 3);
    g->fillRoundRect(0, 0, 10, 10, 4);
    g->drawLine(0, 0, 5, 5);
    auto rects = all<Graphics::DrawRect>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].x, 12);
    EXPECT_DOUBLE_EQ(rects[0].y, 6);
    EXPECT_DOUBLE_EQ(rects[0].w, 6);
    EXPECT_DOUBLE_EQ(rects[0].h, 8);
    auto ellipses = all<Graphics::DrawEllipse>();
    ASSERT_EQ(ellipses.size(), 1u);  // a circle of radius 6 about (12, 4)
    EXPECT_DOUBLE_EQ(ellipses[0].x, 6);
    EXPECT_DOUBLE_EQ(ellipses[0].w, 12);
    // 20 x 20 whose corner ellipse is 4 x 4: the radius is not scaled.
    auto rounds = all<Graphics::DrawRoundRect>();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_DOUBLE_EQ(rounds[0].x, 10);
    EXPECT_DOUBLE_EQ(rounds[0].w, 20);
    EXPECT_DOUBLE_EQ(rounds[0].h, 20);
    EXPECT_DOUBLE_EQ(rounds[0].ew, 4);
    EXPECT_DOUBLE_EQ(rounds[0].eh, 4);
    auto lines = all<Graphics::LineTo>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].x, 20);
    EXPECT_DOUBLE_EQ(lines[0].y, 12);
}

TEST_F(GTest, StrokeStyleFollowsStrokeSizeAndIsClearedAfterEveryShape) {
    Engine::SCALE = 2;
    auto g = make();
    g->fillColor = 0x123456;
    g->alpha = 0.5;
    g->fillRect(0, 0, 1, 1);
    // No outline: off before the shape and after it.
    auto s = styles();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FALSE(s[0].enabled);
    EXPECT_FALSE(s[1].enabled);
    auto fill = all<Graphics::BeginFill>();
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(std::get<SolidFill>(fill[0].fill).color, 0x123456u);
    // The tolerance allows for alpha being held as a byte: 128 / 255 is about 0.502.
    EXPECT_NEAR(std::get<SolidFill>(fill[0].fill).alpha, 0.5, 0.003);

    // Clearing drops the styles and the fill of the first shape, so the counts below belong to the
    // outline alone.
    graphics.clear();
    g->strokeSize = 2;
    g->strokeColor = 0xFF00FF;
    g->drawRect(0, 0, 1, 1);
    s = styles();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].enabled);
    EXPECT_DOUBLE_EQ(s[0].line.thickness, 4);  // scene pixels times the asset scale
    EXPECT_EQ(s[0].line.color, 0xFF00FFu);
    EXPECT_FALSE(s[1].enabled);
    EXPECT_TRUE(all<Graphics::BeginFill>().empty()) << "an outline has no fill";
    g->drawRoundRect(0, 0, 5, 5, 2);
    EXPECT_EQ(all<Graphics::DrawRoundRect>().size(), 1u);
    EXPECT_TRUE(all<Graphics::BeginFill>().empty());

    // Without an outline an outline shape leaves nothing to see.
    graphics.clear();
    g->strokeSize = 0;
    g->drawRect(0, 0, 5, 5);
    g->drawCircle(0, 0, 5);
    // The check is on primitives, not commands, because a shape command can be recorded even when
    // no outline makes it visible.
    EXPECT_TRUE(graphics.primitives().empty());
}

TEST_F(GTest, FillPixelUsesTheTruncatedAssetScale) {
    Engine::SCALE = 1.5;
    auto g = make();
    // The position is truncated after scaling, while the side is the scale itself truncated,
    // int(1.5) = 1.
    g->fillPixel(1.7, 0);
    auto rects = all<Graphics::DrawRect>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].x, 2);  // int(2.55)
    EXPECT_DOUBLE_EQ(rects[0].y, 0);
    EXPECT_DOUBLE_EQ(rects[0].w, 1);
    EXPECT_DOUBLE_EQ(rects[0].h, 1);
}

TEST_F(GTest, TranslationToScreenToActorAndMoveTo) {
    Engine::SCALE = 2;
    auto g = make();
    auto a = bareActor(30, 40);
    g->translateToActor(a.get());
    EXPECT_TRUE(g->drawActor);
    EXPECT_DOUBLE_EQ(g->x, 60);
    EXPECT_DOUBLE_EQ(g->y, 80);
    // moveTo counts from the actor's place and not from the origin of the screen: 60 + 1 * 2 = 62
    // and 80 + 2 * 2 = 84.
    g->moveTo(1, 2);
    EXPECT_DOUBLE_EQ(g->x, 62);
    EXPECT_DOUBLE_EQ(g->y, 84);
    // A smoothly moving actor is placed where it is drawn: drawX - floor(w / 2) - offset.
    a->smoothMove = true;
    a->drawX = 100.5;
    a->drawY = 50;
    a->currOffset.setTo(1, 2);
    g->translateToActor(a.get());
    // Half of the width 10 is 5, so x is 2 * 94.5 = 189; for the height 7 it is 3, so y is 2 * 45
    // = 90.
    EXPECT_DOUBLE_EQ(g->x, 2 * (100.5 - 5 - 1));
    EXPECT_DOUBLE_EQ(g->y, 2 * (50 - 3 - 2));
    // Besides dropping the actor this sets the base back to zero, so the next moveTo gives plainly
    // scaled coordinates.
    g->translateToScreen();
    EXPECT_FALSE(g->drawActor);
    EXPECT_EQ(g->actor, nullptr);
    EXPECT_DOUBLE_EQ(g->x, 0);
    g->moveTo(3, 4);
    EXPECT_DOUBLE_EQ(g->x, 6);
    EXPECT_DOUBLE_EQ(g->y, 8);
}

TEST_F(GTest, AnOrdinaryActorIsShiftedByTheCameraAndAHudActorIsNot) {
    Engine::cameraX = 100;
    Engine::cameraY = 50;
    auto g = make();
    auto a = bareActor(300, 200);
    for (bool hud : {false, true}) {
        SCOPED_TRACE(hud ? "HUD" : "ordinary");
        graphics.clear();
        a->isHUD = hud;
        g->translateToActor(a.get());
        g->fillRect(0, 0, 5, 5);
        g->drawImage(std::make_shared<BitmapData>(2, 2), 0, 0);
        auto rects = all<Graphics::DrawRect>();
        // One rectangle comes from fillRect and one from the image, which is drawn as a filled
        // rectangle; both must get the same shift, 300 - 100 = 200 and 200 - 50 = 150.
        ASSERT_EQ(rects.size(), 2u);
        for (const auto& r : rects) {
            EXPECT_DOUBLE_EQ(r.x, hud ? 300 : 200);
            EXPECT_DOUBLE_EQ(r.y, hud ? 200 : 150);
        }
        // The shift lasts one call.
        EXPECT_DOUBLE_EQ(g->x, 300);
        EXPECT_DOUBLE_EQ(g->y, 200);
    }
    // The scene's listeners draw in screen coordinates.
    graphics.clear();
    g->translateToScreen();
    g->fillRect(1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(all<Graphics::DrawRect>().at(0).x, 1);
}

TEST_F(GTest, PolygonsCloseTheirShapeAndKeepTheShiftUntilTheyEnd) {
    Engine::cameraX = 10;
    auto g = make();
    g->translateToActor(nullptr);  // no actor: shifted like an ordinary one
    g->fillColor = 0x00FF00;
    g->beginFillPolygon();
    // The shift is applied once at the beginning and stays in x, so the points that follow are
    // placed with it already included.
    EXPECT_DOUBLE_EQ(g->x, -10);
    g->addPointToPolygon(0, 0);
    g->addPointToPolygon(4, 0);
    g->addPointToPolygon(4, 4);
    g->endDrawingPolygon();
    EXPECT_DOUBLE_EQ(g->x, 0);
    auto lines = all<Graphics::LineTo>();
    // Three points leave four line commands, the last of which returns to the start at 0 - 10 =
    // -10.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_DOUBLE_EQ(lines.back().x, -10) << "closed back to the first point";
    EXPECT_EQ(all<Graphics::BeginFill>().size(), 1u);
    EXPECT_EQ(all<Graphics::EndFill>().size(), 1u);
    EXPECT_FALSE(styles().back().enabled);
}

TEST_F(GTest, AOnePointPolygonDrawsNothingAndLeavesNoShiftBehind) {
    Engine::cameraX = 10;
    Engine::cameraY = 20;
    // Too few points is an early way out of endDrawingPolygon, and it still has to undo the shift,
    // close the fill and turn the line off, or later drawing would inherit them.
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "filled" : "outline");
        graphics.clear();
        auto g = make();
        g->translateToActor(nullptr);
        g->strokeSize = 1;
        if (fill)
            g->beginFillPolygon();
        else
            g->beginDrawPolygon();
        g->addPointToPolygon(3, 3);
        g->endDrawingPolygon();
        EXPECT_DOUBLE_EQ(g->x, 0);
        EXPECT_DOUBLE_EQ(g->y, 0);
        EXPECT_EQ(all<Graphics::BeginFill>().size(), all<Graphics::EndFill>().size()) << "no fill left open";
        EXPECT_FALSE(styles().back().enabled) << "no outline left on";
        // A polygon begun twice is shifted once.
        g->beginDrawPolygon();
        // Were the second begin to shift again, x would be -20 here and the single end would leave
        // -10 behind.
        g->beginDrawPolygon();
        EXPECT_DOUBLE_EQ(g->x, -10);
        g->endDrawingPolygon();
        EXPECT_DOUBLE_EQ(g->x, 0);
    }
}

TEST_F(GTest, StartAndEndGraphicsBracketTheShiftAndTheStroke) {
    Engine::cameraY = 7;
    auto g = make();
    g->translateToActor(nullptr);
    g->strokeSize = 3;
    // Between the two calls the shift and the line style stay in force; endGraphics has to take
    // back both, or the next shape would start 7 pixels too high with an outline.
    g->startGraphics();
    EXPECT_DOUBLE_EQ(g->y, -7);
    EXPECT_TRUE(styles().back().enabled);
    g->endGraphics();
    EXPECT_DOUBLE_EQ(g->y, 0);
    EXPECT_FALSE(styles().back().enabled);
}

TEST_F(GTest, SettingsResetAndFontChoice) {
    auto g = make();
    // The context keeps the pointer it is given, so a font must live for as long as it is the
    // current one.
    Font other(3, 0, "Other", false);
    g->alpha = 0.2;
    g->strokeSize = 4;
    g->fillColor = 1;
    g->strokeColor = 2;
    g->setFont(&other);
    EXPECT_EQ(g->font, &other);
    g->setFont(nullptr);  // ignored
    EXPECT_EQ(g->font, &other);
    g->resetGraphicsSettings();
    EXPECT_DOUBLE_EQ(g->alpha, 1);
    EXPECT_EQ(g->strokeSize, 0);
    EXPECT_EQ(g->fillColor, 0);
    EXPECT_EQ(g->strokeColor, 0);
    EXPECT_EQ(g->font, g->defaultFont.get());
    // The scale changes after the context was made, which shows that resetFont reads it anew and
    // stores it in the default font.
    Engine::SCALE = 3;
    g->setFont(&other);
    g->resetFont();
    EXPECT_EQ(g->font, g->defaultFont.get());
    EXPECT_DOUBLE_EQ(g->defaultFont->fontScale, 3);
    // Alpha goes into the top byte, and 128 is 0x80.
    EXPECT_EQ(G::toARGB(0xFF0000, 128), 0x80FF0000u);
}

TEST_F(GTest, NonFiniteValuesAreSkippedWithATrace) {
    auto g = make();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    g->fillRect(nan, 0, 1, 1);
    g->drawRect(0, 0, inf, 1);
    g->fillCircle(0, 0, inf);
    g->drawRoundRect(0, 0, 1, 1, nan);
    g->fillPixel(1e300, 0);  // finite: drawn, far away, without an integer overflow
    g->drawLine(0, 0, 0, -inf);
    g->drawImage(std::make_shared<BitmapData>(1, 1), 0, 0, nan);
    g->drawString("A", inf, 0);
    // A NaN let into the translation would spoil every later position, so the old value must stay.
    g->translate(nan, 0);
    EXPECT_DOUBLE_EQ(g->x, 0);
    // The one rectangle is the pixel from fillPixel; the shapes with a NaN or infinite value left
    // none.
    EXPECT_EQ(all<Graphics::DrawRect>().size(), 1u);
    EXPECT_TRUE(all<Graphics::DrawEllipse>().empty());
    EXPECT_TRUE(all<Graphics::DrawRoundRect>().empty());
    EXPECT_TRUE(all<Graphics::LineTo>().empty());
    int named = 0;
    for (const auto& line : trace.lines)
        if (line.text.find("not a number; nothing drawn") != std::string::npos) ++named;
    // Eight calls carry a bad value: the rectangle fill and outline, the circle, the rounded
    // rectangle, the line, the image, the string and the translation.
    EXPECT_EQ(named, 8);
    // A huge circle flattens into a bounded number of segments.
    graphics.clear();
    g->fillCircle(0, 0, 1e300);
    EXPECT_FALSE(graphics.primitives().empty());
}

TEST_F(GTest, ImagesAreFilledFromTheImageItselfFadedAndTurnedWithoutACopy) {
    auto g = make();
    auto img = std::make_shared<BitmapData>(8, 4, true, 0xFFFF0000);
    g->alpha = 0.5;
    g->drawImage(img, 2, 3);
    auto fills = all<Graphics::BeginFill>();
    ASSERT_EQ(fills.size(), 1u);
    const auto& f = std::get<BitmapFill>(fills[0].fill);
    EXPECT_EQ(f.bitmap, img) << "the image itself, not a faded copy";
    EXPECT_NEAR(f.alpha, 0.5, 0.003);
    EXPECT_TRUE(f.repeat);
    EXPECT_DOUBLE_EQ(f.matrix.tx, 2);
    EXPECT_DOUBLE_EQ(f.matrix.ty, 3);
    auto rects = all<Graphics::DrawRect>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].w, 8) << "images are not scaled";

    graphics.clear();
    g->alpha = 1;
    // acos(-1) is pi, so this is a quarter turn, which takes (x, y) to (-y, x): the corner (8, 4)
    // lands at (-4, 8).
    g->drawImage(img, 0, 0, std::acos(-1) / 2);
    fills = all<Graphics::BeginFill>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(std::get<BitmapFill>(fills[0].fill).bitmap, img) << "no bordered copy";
    EXPECT_FALSE(std::get<BitmapFill>(fills[0].fill).repeat);
    // The turned rectangle: (0,0) (0,8) (-4,8) (-4,0).
    auto lines = all<Graphics::LineTo>();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0].x, 0, 1e-9);
    EXPECT_NEAR(lines[0].y, 8, 1e-9);
    EXPECT_NEAR(lines[1].x, -4, 1e-9);
    EXPECT_NEAR(lines[1].y, 8, 1e-9);
}

TEST_F(GTest, AContextWhoseFontNeverLoadedDrawsNoText) {
    auto g = make();
    // No font was loaded here, so drawString has to give up before it renders or caches anything.
    ASSERT_EQ(g->defaultFont->font, nullptr);
    g->drawString("Hello", 0, 0);
    EXPECT_TRUE(graphics.empty());
    EXPECT_TRUE(G::drawnStringCache.empty());
    EXPECT_EQ(g->defaultFont->getTextWidth("Hello"), 0);
}

TEST_F(GTest, DrawnStringsAreCachedByTextAlphaAndScaleAndAgeOut) {
    auto g = make();
    useBuiltInFont(*g);
    g->drawString("", 0, 0);
    EXPECT_TRUE(G::drawnStringCache.empty()) << "an empty text caches nothing";
    EXPECT_TRUE(graphics.empty());

    // Alpha enters the key as a byte, so 1 becomes 255 and 0.5 becomes 127.5, rounded to 128.
    EXPECT_EQ(g->getCacheKey("Hi", g->defaultFont.get(), 1), "Hi:-1:255:0:1");
    EXPECT_EQ(g->getCacheKey("Hi", g->defaultFont.get(), 0.5), "Hi:-1:128:0:1");
    // Alphas closer than 1/255 share an entry.
    EXPECT_EQ(g->getCacheKey("Hi", g->defaultFont.get(), 0.5), g->getCacheKey("Hi", g->defaultFont.get(), 0.5000001));

    g->drawString("Hi", 0, 0);
    ASSERT_EQ(G::drawnStringCache.size(), 1u);
    // Holding the image lets the test ask later whether it was disposed, and keeps its address
    // from being reused, so that the final comparison with a new image means something.
    const auto image = G::drawnStringCache.begin()->second.img;
    // Drawn every frame: one image, the same one, for as long as it is drawn.
    for (int frame = 0; frame < 20; ++frame) {
        // Each visit ages the entries and each drawing makes them young again; twenty frames go
        // well past the limit of five.
        G::visitStringCache();
        g->drawString("Hi", 5, 5);
        ASSERT_EQ(G::drawnStringCache.size(), 1u);
        EXPECT_EQ(G::drawnStringCache.begin()->second.img, image);
    }
    EXPECT_EQ(G::drawnStringCacheKeys.size(), 1u);
    // Two alphas, two entries.
    g->alpha = 0.5;
    g->drawString("Hi", 0, 0);
    EXPECT_EQ(G::drawnStringCache.size(), 2u);
    EXPECT_EQ(G::drawnStringCacheKeys.size(), 2u);
    // Not drawn for 5 frames: disposed and gone; the next use renders again.
    for (int frame = 0; frame < 4; ++frame) G::visitStringCache();
    // Both entries were drawn since the last visit, so they age together: still there after four
    // visits, gone at the fifth.
    EXPECT_EQ(G::drawnStringCache.size(), 2u);
    G::visitStringCache();
    EXPECT_TRUE(G::drawnStringCache.empty());
    EXPECT_TRUE(G::drawnStringCacheKeys.empty());
    EXPECT_TRUE(image->disposed());
    g->alpha = 1;
    g->drawString("Hi", 0, 0);
    ASSERT_EQ(G::drawnStringCache.size(), 1u);
    EXPECT_NE(G::drawnStringCache.begin()->second.img, image);
}

TEST_F(GTest, TheGameReloadEmptiesTheStringCache) {
    auto g = make();
    useBuiltInFont(*g);
    g->drawString("kept", 0, 0);
    ASSERT_EQ(G::drawnStringCache.size(), 1u);
    const auto image = G::drawnStringCache.begin()->second.img;
    // The reset must dispose of the images and not merely forget them, which the reference held
    // above makes visible.
    G::resetStatics();
    EXPECT_TRUE(G::drawnStringCache.empty());
    EXPECT_TRUE(G::drawnStringCacheKeys.empty());
    EXPECT_TRUE(image->disposed());
}

TEST_F(GTest, AStringOlderThanOthersGoesAloneAndTheKeysStayInStep) {
    auto g = make();
    useBuiltInFont(*g);
    g->drawString("a", 0, 0);
    g->drawString("b", 0, 0);
    g->drawString("c", 0, 0);
    // "b" is never drawn again and expires on the fifth visit, while "a" and "c" are renewed each
    // frame. Its key lies between theirs, so this also tests removal from the middle of the key
    // list.
    for (int frame = 0; frame < 5; ++frame) {
        G::visitStringCache();
        g->drawString("a", 0, 0);
        g->drawString("c", 0, 0);
    }
    EXPECT_EQ(G::drawnStringCache.size(), 2u);
    EXPECT_FALSE(G::drawnStringCache.count(g->getCacheKey("b", g->defaultFont.get(), 1)));
    ASSERT_EQ(G::drawnStringCacheKeys.size(), 2u);
    // Equal sizes alone could hide a stale key, so each one is looked up in the map.
    for (const auto& key : G::drawnStringCacheKeys) EXPECT_TRUE(G::drawnStringCache.count(key)) << key;
}

TEST_F(GTest, StringImagesAreCappedInSize) {
    auto g = make();
    useBuiltInFont(*g);
    // The width is limited but the height stays that of the font, and the shortening leaves a
    // trace line.
    g->drawString(std::string(1000, 'W'), 0, 0);  // 6000 pixels wide
    ASSERT_EQ(G::drawnStringCache.size(), 1u);
    const auto& img = *G::drawnStringCache.begin()->second.img;
    EXPECT_LE(img.width(), G::MAX_STRING_IMAGE);
    EXPECT_EQ(img.height(), BitmapFont::fetch("default")->getFontHeight());
    EXPECT_TRUE(trace.lines.size() >= 1);
}

TEST_F(GTest, StringsLandWhereAskedAsAnUnrepeatedImageFill) {
    Engine::SCALE = 2;
    auto g = make();
    useBuiltInFont(*g);
    g->resetFont();  // the default font at the asset scale
    g->translate(1, 1);
    // The offset is added in scene pixels before scaling: (3 + 1) * 2 = 8 and (4 + 1) * 2 = 10.
    g->drawString("A", 3, 4);
    auto fills = all<Graphics::BeginFill>();
    ASSERT_EQ(fills.size(), 1u);
    const auto& f = std::get<BitmapFill>(fills[0].fill);
    EXPECT_FALSE(f.repeat);
    EXPECT_DOUBLE_EQ(f.matrix.tx, 8);
    EXPECT_DOUBLE_EQ(f.matrix.ty, 10);
    auto rects = all<Graphics::DrawRect>();
    ASSERT_EQ(rects.size(), 1u);
    // "A" of the built-in font: advance 5, height 7 (the tallest glyph), at font scale 2.
    EXPECT_DOUBLE_EQ(rects[0].w, 10);
    EXPECT_DOUBLE_EQ(rects[0].h, 2 * BitmapFont::fetch("default")->getFontHeight());
}

}  // namespace
}  // namespace velmora
