// The frame signature decides whether a frame is drawn again: every change
// that shows must change it, and a picture rebuilt the same (drawing
// listeners draw afresh every frame) must not.
#include "platform/display/FrameSignature.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/CustomDrawingState.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

namespace platform::display {
namespace {

// A small tree of every kind the renderer draws.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(64, 48, 60, 0x336699);
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> image = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
    std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>(image);
    std::shared_ptr<Shape> shape = std::make_shared<Shape>();
    std::shared_ptr<Tilemap> tiles;
    std::shared_ptr<Shape> hidden = std::make_shared<Shape>();
    std::shared_ptr<Shape> maskShape = std::make_shared<Shape>();
    std::shared_ptr<BitmapData> fillImage = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);

    Scene() {
        stage->addChild(layer);
        layer->addChild(bitmap);
        bitmap->setX(4);
        drawShape(0x00FF00, 10);
        layer->addChild(shape);
        auto set = std::make_shared<Tileset>(image, std::vector<Rectangle>{{0, 0, 4, 4}, {4, 4, 4, 4}});
        tiles = std::make_shared<Tilemap>(32, 32, set);
        tiles->addTile(std::make_shared<Tile>(0, 2, 2));
        tiles->addTile(std::make_shared<Tile>(1, 8, 2));
        layer->addChild(tiles);
        hidden->graphics().beginFill(0xFF00FF);
        hidden->graphics().drawRect(0, 0, 5, 5);
        hidden->setVisible(false);
        layer->addChild(hidden);
        maskShape->graphics().beginFill(0xFFFFFF);
        maskShape->graphics().drawRect(0, 0, 30, 30);
        layer->addChild(maskShape);
    }
    // What a drawing listener does every frame: clear, then draw.
    void drawShape(std::uint32_t colour, double width) {
        Graphics& g = shape->graphics();
        g.clear();
        g.lineStyle(1, 0x000000);
        g.beginFill(colour, 0.5);
        g.drawRect(1, 2, width, 4);
        g.endFill();
        g.beginBitmapFill(fillImage);
        g.drawCircle(20, 20, 3);
    }
    std::uint64_t signature() const { return FrameSignature::of(*stage, 64, 48); }
};

TEST(FrameSignature, ATreeRebuiltTheSameKeepsItsSignature) {
    Scene s;
    const std::uint64_t before = s.signature();
    EXPECT_EQ(s.signature(), before);
    // The drawing listener's graphics are cleared and drawn again, the same.
    s.drawShape(0x00FF00, 10);
    s.image->getPixel32(0, 0);
    EXPECT_EQ(s.signature(), before);
    // What is not drawn does not count: an invisible object, a transparent one.
    s.hidden->setX(20);
    s.hidden->graphics().drawRect(5, 5, 5, 5);
    EXPECT_EQ(s.signature(), before);
    s.bitmap->setAlpha(0);
    const std::uint64_t transparent = s.signature();
    s.bitmap->setX(30);
    EXPECT_EQ(s.signature(), transparent);
}

TEST(FrameSignature, EveryChangeThatShowsChangesIt) {
    const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
        {"a position", [](Scene& s) { s.bitmap->setX(5); }},
        {"a scale", [](Scene& s) { s.shape->setScaleY(2); }},
        {"a rotation", [](Scene& s) { s.tiles->setRotation(1); }},
        {"an alpha", [](Scene& s) { s.bitmap->setAlpha(0.5); }},
        {"a container's alpha", [](Scene& s) { s.layer->setAlpha(0.99); }},
        {"shown again", [](Scene& s) { s.hidden->setVisible(true); }},
        {"a colour transform", [](Scene& s) { s.bitmap->setColorTransform(ColorTransform(1, 0.5, 1, 1)); }},
        {"a blend mode", [](Scene& s) { s.shape->setBlendMode(BlendMode::ADD); }},
        {"a filter", [](Scene& s) { s.bitmap->setFilters({std::make_shared<ColorMatrixFilter>()}); }},
        {"a scroll rectangle", [](Scene& s) { s.layer->setScrollRect(Rectangle(0, 0, 20, 20)); }},
        {"a mask", [](Scene& s) { s.bitmap->setMask(s.maskShape); }},
        {"a pixel of an image", [](Scene& s) { s.image->setPixel32(1, 1, 0xFF0000FF); }},
        {"another image", [](Scene& s) { s.bitmap->setBitmapData(std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000)); }},
        {"smoothing", [](Scene& s) { s.bitmap->setSmoothing(true); }},
        {"a bitmap fill's pixels", [](Scene& s) { s.fillImage->fillRect(Rectangle(0, 0, 2, 2), 0xFF0000FF); }},
        {"a fill colour drawn", [](Scene& s) { s.drawShape(0x00FF01, 10); }},
        {"a rectangle's width drawn", [](Scene& s) { s.drawShape(0x00FF00, 10.5); }},
        {"a line style", [](Scene& s) { s.shape->graphics().lineStyle(2, 0x000000); }},
        {"a tile moved", [](Scene& s) { s.tiles->getTileAt(1)->x = 9; }},
        {"a tile's alpha", [](Scene& s) { s.tiles->getTileAt(0)->alpha = 0.5; }},
        {"a tile's id", [](Scene& s) { s.tiles->getTileAt(0)->id = 1; }},
        {"a tile hidden", [](Scene& s) { s.tiles->getTileAt(0)->visible = false; }},
        {"a tile removed", [](Scene& s) { s.tiles->removeTileAt(0); }},
        {"the children's order", [](Scene& s) { s.layer->setChildIndex(s.bitmap.get(), 1); }},
        {"a child removed", [](Scene& s) { s.layer->removeChild(s.shape.get()); }},
        {"the stage colour", [](Scene& s) { s.stage->setColor(0x336698); }},
    };
    for (const auto& [what, change] : changes) {
        Scene s;
        const std::uint64_t before = s.signature();
        change(s);
        EXPECT_NE(s.signature(), before) << what;
    }
    Scene s;
    EXPECT_NE(FrameSignature::of(*s.stage, 64, 49), s.signature()) << "the viewport";
}

TEST(FrameSignature, AMaskThatMovesChangesTheMaskedPicture) {
    Scene s;
    s.bitmap->setMask(s.maskShape);
    const std::uint64_t before = s.signature();
    s.maskShape->setX(3);
    EXPECT_NE(s.signature(), before);
}

TEST(FrameSignature, AGroupPictureCountsTheRegionItsHiddenChildrenSpan) {
    // A container drawn as one picture is composited over the bounds of all
    // its children, hidden and transparent ones too: with a filter that
    // makes clear pixels show, moving one of those changes the picture.
    struct Case {
        const char* what;
        std::function<void(Scene&)> group;
    };
    const Case groups[] = {
        {"an alpha offset", [](Scene& s) {
             std::array<double, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 64};
             s.layer->setFilters({std::make_shared<ColorMatrixFilter>(m)});
         }},
        {"a blend mode", [](Scene& s) { s.layer->setBlendMode(BlendMode::INVERT); }},
        {"a mask", [](Scene& s) {
             auto m = std::make_shared<Shape>();
             m->graphics().beginFill(0xFFFFFF);
             m->graphics().drawRect(0, 0, 64, 48);
             s.stage->addChild(m);
             s.layer->setMask(m);
         }},
    };
    // What is under the group (set up before the first frame), then what moves.
    struct Move {
        const char* what;
        std::function<void(Scene&)> setUp, move;
    };
    const Move moves[] = {
        {"a hidden child moved", [](Scene&) {}, [](Scene& s) { s.hidden->setX(40); }},
        {"a hidden child grown", [](Scene&) {}, [](Scene& s) { s.hidden->graphics().drawRect(0, 0, 50, 9); }},
        {"a transparent child moved", [](Scene& s) { s.bitmap->setAlpha(0); }, [](Scene& s) { s.bitmap->setY(40); }},
        {"a hidden container's child moved",
         [](Scene& s) {
             auto inner = std::make_shared<Sprite>();
             inner->setVisible(false);
             s.layer->removeChild(s.hidden.get());
             s.hidden->setVisible(true);
             inner->addChild(s.hidden);
             s.layer->addChild(inner);
         },
         [](Scene& s) { s.hidden->setY(40); }},
    };
    for (const auto& [what, group] : groups)
        for (const auto& [move, setUp, change] : moves) {
            Scene s;
            group(s);
            setUp(s);
            const std::uint64_t before = s.signature();
            change(s);
            EXPECT_NE(s.signature(), before) << what << ": " << move;
        }
    // Outside a group nothing hidden counts.
    Scene s;
    const std::uint64_t before = s.signature();
    s.hidden->setX(40);
    EXPECT_EQ(s.signature(), before);
}

// An object drawing with its own GL calls.
class SelfDrawn : public DisplayObject {
public:
    SelfDrawn() { addEventListener(Event::RENDER_OPENGL, [](Event&) {}); }
};
class SelfDrawnWithState : public SelfDrawn, public CustomDrawingState {
public:
    std::uint64_t state = 1;
    std::uint64_t customDrawingState() const override { return state; }
};

TEST(FrameSignature, AnObjectDrawingItselfCountsByWhatItSaysItWouldDraw) {
    Scene s;
    auto custom = std::make_shared<SelfDrawnWithState>();
    s.stage->addChild(custom);
    const std::uint64_t before = s.signature();
    EXPECT_EQ(s.signature(), before);
    custom->state = 2;
    EXPECT_NE(s.signature(), before);

    // One that cannot say makes every frame new while it is shown.
    auto opaque = std::make_shared<SelfDrawn>();
    s.stage->addChild(opaque);
    EXPECT_NE(s.signature(), s.signature());
    opaque->setVisible(false);
    EXPECT_EQ(s.signature(), s.signature());
}

TEST(FrameSignature, AHiddenTileDecidesWhetherItsMapClips) {
    // A map clips its tiles to its own rectangle when some tile reaches out
    // of it, shown or not: a hidden tile moved out of the map (or back in)
    // changes where the shown ones are cut.
    Scene s;
    s.tiles->setX(0.5);
    s.tiles->getTileAt(0)->visible = false;
    const std::uint64_t inside = s.signature();
    s.tiles->getTileAt(0)->x = 30;
    const std::uint64_t outside = s.signature();
    EXPECT_NE(outside, inside) << "a hidden tile moved out of the map";
    s.tiles->getTileAt(0)->x = 2;
    EXPECT_EQ(s.signature(), inside) << "and back";
    s.tiles->getTileAt(0)->scaleX = 10;
    EXPECT_NE(s.signature(), inside) << "a hidden tile grown out of the map";
}

struct FakeGpuCopy : GpuTexture {};

TEST(FrameSignature, AnImageOnTheGpuOnlyThatLosesItsCopyChangesIt) {
    // Without its CPU pixels an image shows only through its GPU copy:
    // dropping that copy changes what is drawn.
    Scene s;
    s.image->setGpuTexture(std::make_unique<FakeGpuCopy>());
    s.image->disposeSoftwareBuffer();
    const std::uint64_t before = s.signature();
    s.image->setGpuTexture(nullptr);
    EXPECT_NE(s.signature(), before);
    // Giving an image a copy changes no picture.
    const std::uint64_t dropped = s.signature();
    s.image->setGpuTexture(std::make_unique<FakeGpuCopy>());
    EXPECT_EQ(s.signature(), dropped);
}

}  // namespace
}  // namespace platform::display
