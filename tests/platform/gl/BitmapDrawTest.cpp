// BitmapData.draw through the GL renderer: rendering into the image's own
// texture and reading it back.
#include <gtest/gtest.h>

#include <array>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "support/PixelTest.h"

using namespace platform::display;
using velmora::testing::PixelTest;

namespace {
// Gives these tests their own suite name; the stage, render() and keep() come from PixelTest.
class BitmapDrawTest : public PixelTest {};
}  // namespace

TEST_F(BitmapDrawTest, StraightAlphaSurvivesUploadAndReadBack) {
    const std::array<std::uint32_t, 6> colours = {0xFF123456, 0x80FF4010, 0xC0204080, 0x40FFFFFF, 0x00000000, 0x10FF0000};
    auto src = std::make_shared<BitmapData>(static_cast<int>(colours.size()), 1, true, 0);
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) src->setPixel32(i, 0, colours[i]);
    auto dst = std::make_shared<BitmapData>(static_cast<int>(colours.size()), 1, true, 0);
    dst->draw(*src);
    keep(dst);
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
        // The alpha decides how exact the result can be: 0xFF allows a difference of 1, 0x80
        // allows 128 / 128 + 1 = 2, and 0x10 allows 9. A fully clear pixel must come back exactly.
        std::uint32_t a = colours[i] >> 24;
        // 8-bit premultiplied storage loses at most 255 / (2 a) per channel.
        int tolerance = a == 0 ? 0 : static_cast<int>(128 / a) + 1;
        EXPECT_TRUE(pixelNear(*dst, i, 0, colours[i], tolerance)) << i;
    }
    // A second draw of the same picture changes nothing more.
    auto again = dst->clone();
    auto target = std::make_shared<BitmapData>(static_cast<int>(colours.size()), 1, true, 0);
    target->draw(*dst);
    target->draw(*again, nullptr, nullptr, BlendMode::NORMAL);
    // Only the opaque pixel is compared. A translucent one drawn twice with NORMAL would gain
    // alpha from the second layer.
    EXPECT_TRUE(pixelNear(*target, 0, 0, 0xFF123456, 0));
}

TEST_F(BitmapDrawTest, ContainerIsDrawnWithoutItsOwnTransformButWithTheMatrix) {
    auto box = std::make_shared<Sprite>();
    // Position, scale, rotation and alpha are all set to values that would visibly move, stretch
    // or fade the square if the draw used them.
    box->setX(100);
    box->setY(7);
    box->setScaleX(5);
    box->setRotation(30);
    box->setAlpha(0.25);
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0xFF0000);
    child->graphics().drawRect(0, 0, 4, 4);
    child->setX(2);
    box->addChild(child);
    stage().addChild(box);

    auto img = std::make_shared<BitmapData>(20, 10, true, 0);
    Matrix shift(1, 0, 0, 1, 10, 1);
    img->draw(*box, &shift);
    keep(img);
    // The matrix moves by (10, 1) and the child's own x adds 2, so the square covers x 12 to 15
    // and y 1 to 4. The probes sit on its corners and just outside them.
    EXPECT_TRUE(pixelNear(*img, 11, 2, 0x00000000, 0));
    EXPECT_TRUE(pixelNear(*img, 12, 1, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 15, 4, 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(*img, 16, 4, 0x00000000, 0));
    EXPECT_TRUE(pixelNear(*img, 13, 5, 0x00000000, 0));
}

TEST_F(BitmapDrawTest, DrawKeepsOutsideTheClipAndAppliesTransformAndBlend) {
    auto img = std::make_shared<BitmapData>(8, 8, true, 0xFF0000FF);
    auto red = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
    Rectangle clip(0, 0, 4, 8);
    ColorTransform half(1, 1, 1, 0.5);
    img->draw(*red, nullptr, &half, BlendMode::NORMAL, &clip);
    keep(img);
    // Red at half alpha over opaque blue gives 127.5 in both channels; the tolerance of 1 accepts
    // either rounding. The pixel at x = 6 is past the clip's right edge at 4 and keeps its blue.
    EXPECT_TRUE(pixelNear(*img, 1, 1, 0xFF7F0080, 1));
    EXPECT_TRUE(pixelNear(*img, 6, 1, 0xFF0000FF, 0));

    auto sum = std::make_shared<BitmapData>(2, 1, true, 0xFF400000);
    auto add = std::make_shared<BitmapData>(2, 1, true, 0xFF202020);
    sum->draw(*add, nullptr, nullptr, BlendMode::ADD);
    // Added per channel: 0x40 + 0x20 = 0x60 in red, 0 + 0x20 in green and blue.
    EXPECT_TRUE(pixelNear(*sum, 0, 0, 0xFF602020, 1));
    auto diff = std::make_shared<BitmapData>(2, 1, true, 0xFF808080);
    diff->draw(*add, nullptr, nullptr, BlendMode::DIFFERENCE);
    // The difference per channel is 0x80 - 0x20 = 0x60, and the result stays opaque.
    EXPECT_TRUE(pixelNear(*diff, 0, 0, 0xFF606060, 1));
}

TEST_F(BitmapDrawTest, SmoothingOfADrawnImageIsTheCallers) {
    auto pair = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    pair->setPixel32(1, 0, 0xFFFFFFFF);
    // Stretches each source pixel over 16 columns, so the hard edge falls between columns 15 and
    // 16.
    Matrix wide(16, 0, 0, 1, 0, 0);
    auto sharp = std::make_shared<BitmapData>(32, 1, true, 0);
    sharp->draw(*pair, &wide, nullptr, BlendMode::NORMAL, nullptr, false);
    auto soft = std::make_shared<BitmapData>(32, 1, true, 0);
    soft->draw(*pair, &wide, nullptr, BlendMode::NORMAL, nullptr, true);
    keep(soft);
    EXPECT_TRUE(pixelNear(*sharp, 15, 0, 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(*sharp, 16, 0, 0xFFFFFFFF, 0));
    // Column 16 lies close to the midpoint between the two source pixel centres, so smoothing
    // gives a grey there. The wide range asks only for a real mix, not for one exact filter
    // result.
    const int mid = static_cast<int>(soft->getPixel(16, 0) & 0xFF);
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 200);
    // The first column lies outside the first pixel's centre, and must stay pure black: neither
    // the white pixel nor clear surroundings may bleed in at the edge.
    EXPECT_TRUE(pixelNear(*soft, 0, 0, 0xFF000000, 0));
}

TEST_F(BitmapDrawTest, CapturedSceneShowsVectorsTilesAndBitmaps) {
    // What a crossfade does: capture the picture, then show it as a bitmap fill.
    auto scene = std::make_shared<Sprite>();
    scene->graphics().beginFill(0x00FF00);
    scene->graphics().drawRect(0, 0, 32, 32);
    auto set = std::make_shared<Tileset>(std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000));
    set->addRect(Rectangle(0, 0, 4, 4));
    auto map = std::make_shared<Tilemap>(32, 32, set, false);
    map->addTile(std::make_shared<Tile>(0, 8, 8));
    scene->addChild(map);
    stage().addChild(scene);

    auto capture = std::make_shared<BitmapData>(32, 32);
    capture->draw(*scene);
    keep(capture);
    EXPECT_TRUE(pixelNear(*capture, 2, 2, 0xFF00FF00, 0));
    // The tile covers 8 to 11 in both directions and is drawn over the sprite's own green, since
    // children come after their parent's graphics.
    EXPECT_TRUE(pixelNear(*capture, 9, 9, 0xFFFF0000, 0));

    // With the scene gone, the red in the next frame can come only from the captured picture.
    stage().removeChild(scene);
    auto fill = std::make_shared<Shape>();
    fill->graphics().beginBitmapFill(capture);
    fill->graphics().drawRect(0, 0, 32, 32);
    fill->setAlpha(0.5);
    stage().addChild(fill);
    auto frame = render();
    // Red at half alpha over the white stage keeps red full and leaves about half of green and
    // blue. (40, 40) lies outside the 32 by 32 fill and shows the bare stage.
    EXPECT_TRUE(pixelNear(*frame, 9, 9, 0xFFFF7F7F, 1));
    EXPECT_TRUE(pixelNear(*frame, 40, 40, 0xFFFFFFFF, 0));
}

TEST_F(BitmapDrawTest, DrawIntoAnImageThatIsAlsoOnScreen) {
    auto img = std::make_shared<BitmapData>(8, 8, true, 0xFF000000);
    stage().addChild(std::make_shared<Bitmap>(img));
    // Shows the image once before it is changed, so the second frame has to pick up new pixels for
    // an image that was already on screen.
    render();
    auto dot = std::make_shared<BitmapData>(2, 2, true, 0xFFFFFF00);
    // Places the 2 by 2 dot over pixels 3 and 4 in both directions, so (4, 4) is its far corner
    // and (1, 1) stays black.
    Matrix at(1, 0, 0, 1, 3, 3);
    img->draw(*dot, &at);
    EXPECT_TRUE(pixelNear(*img, 3, 3, 0xFFFFFF00, 0));  // CPU copy
    auto frame = render();
    EXPECT_TRUE(pixelNear(*frame, 4, 4, 0xFFFFFF00, 0));  // GPU copy
    EXPECT_TRUE(pixelNear(*frame, 1, 1, 0xFF000000, 0));
}

TEST_F(BitmapDrawTest, ObjectDrawnWithABlendModeAndAMaskedChild) {
    // The call's blend mode applies to the whole drawing of the object.
    auto box = std::make_shared<Sprite>();
    box->setX(50);  // ignored: the source's own transform
    auto square = std::make_shared<Shape>();
    square->graphics().beginFill(0x202020);
    square->graphics().drawRect(0, 0, 4, 4);
    box->addChild(square);
    auto img = std::make_shared<BitmapData>(8, 4, true, 0xFF400000);
    img->draw(*box, nullptr, nullptr, BlendMode::ADD);
    keep(img);
    EXPECT_TRUE(pixelNear(*img, 1, 1, 0xFF602020, 1));
    EXPECT_TRUE(pixelNear(*img, 6, 1, 0xFF400000, 0));

    // A mask inside the drawn object is placed relative to that object.
    auto scene = std::make_shared<Sprite>();
    scene->setX(30);
    auto content = std::make_shared<Shape>();
    content->graphics().beginFill(0x00FF00);
    content->graphics().drawRect(0, 0, 8, 8);
    auto mask = std::make_shared<Shape>();
    // The colour of the mask does not reach the picture: the content shows in its own green
    // wherever the black rectangle covers it.
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(2, 2, 3, 3);
    content->setMask(mask);
    scene->addChild(content);
    scene->addChild(mask);
    auto picture = std::make_shared<BitmapData>(8, 8, true, 0);
    picture->draw(*scene);
    keep(picture);
    // The mask leaves only x and y from 2 to 4. If the scene's x of 30 counted for the mask or the
    // content, nothing would be left inside the 8 pixel wide picture.
    EXPECT_TRUE(pixelNear(*picture, 3, 3, 0xFF00FF00, 0));
    EXPECT_TRUE(pixelNear(*picture, 1, 1, 0x00000000, 0));
    EXPECT_TRUE(pixelNear(*picture, 6, 6, 0x00000000, 0));
}

TEST_F(BitmapDrawTest, AnImageDrawnIntoItselfUsesItsPictureFromBeforeTheDraw) {
    // A trail effect: the image shifted onto itself, directly and as a bitmap
    // inside the drawn object. Large enough that the rasteriser works in
    // several tiles, where reading the texture being drawn would see pixels
    // already overwritten.
    const int n = 200, shift = 70;
    auto img = std::make_shared<BitmapData>(n, n, true, 0);
    // Red holds x and blue holds y. Both stay below 256, so each pixel starts with a colour of its
    // own and a misplaced one is noticed. Full alpha lets the comparison below be exact.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) img->setPixel32(x, y, 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y));
    auto box = std::make_shared<Sprite>();
    auto view = std::make_shared<Bitmap>(img);
    view->setX(shift);
    box->addChild(view);
    Matrix down(1, 0, 0, 1, 0, shift);
    // The second pass starts from the image the first one left, which is why the copy to compare
    // with is taken anew each time.
    for (int pass = 0; pass < 2; ++pass) {
        auto before = img->clone();
        if (pass == 0)
            img->draw(*img, &down);
        else
            img->draw(*box);
        keep(img);
        const int dx = pass == 0 ? 0 : shift, dy = pass == 0 ? shift : 0;
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The shifted copy covers the image from (dx, dy) on, and the rest keeps its old
                // pixels. In the first pass (10, 100) must show the old (10, 30), while (10, 40)
                // is unchanged.
                bool covered = x >= dx && y >= dy;
                std::uint32_t want = covered ? before->getPixel32(x - dx, y - dy) : before->getPixel32(x, y);
                if (img->getPixel32(x, y) != want) ++wrong;
            }
        // Mismatches are counted and checked once, so a failure gives one message instead of up to
        // 40000.
        EXPECT_EQ(wrong, 0) << (pass == 0 ? "drawn directly" : "drawn as a bitmap of the object");
    }
}
