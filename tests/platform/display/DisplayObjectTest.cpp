#include "platform/display/DisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

using namespace platform::display;

namespace {

void expectPoint(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

// parent at (100, 50) scaled 2; child at (10, 0) turned 90 degrees; the
// child holds a 10 x 20 rectangle at its origin.
struct Tree {
    std::shared_ptr<Sprite> parent = std::make_shared<Sprite>();
    std::shared_ptr<Shape> child = std::make_shared<Shape>();
    Tree() {
        parent->setX(100);
        parent->setY(50);
        parent->setScaleX(2);
        parent->setScaleY(2);
        child->setX(10);
        child->setRotation(90);
        child->graphics().beginFill(0xFF0000);
        child->graphics().drawRect(0, 0, 10, 20);
        child->graphics().endFill();
        parent->addChild(child);
    }
};

}  // namespace

TEST(DisplayObjectTest, NestedTransformsMapPointsBothWays) {
    Tree t;
    expectPoint(t.child->localToGlobal({5, 0}), 120, 60);
    expectPoint(t.child->globalToLocal({120, 60}), 5, 0);
    // A round trip through an arbitrary point.
    Point g = t.child->localToGlobal({3.25, -7.5});
    expectPoint(t.child->globalToLocal(g), 3.25, -7.5);
}

TEST(DisplayObjectTest, BoundsFollowRotationScaleAndScrollRect) {
    Tree t;
    expectRect(t.child->getBounds(t.parent.get()), -10, 0, 20, 10);
    expectRect(t.parent->getBounds(nullptr), 80, 50, 40, 20);
    EXPECT_NEAR(t.parent->width(), 40, 1e-9);
    EXPECT_NEAR(t.parent->height(), 20, 1e-9);
    EXPECT_NEAR(t.child->width(), 20, 1e-9);  // in the parent's units
    // A scrollRect makes the object show exactly that window of its content.
    t.parent->setScrollRect(Rectangle(-5, 0, 8, 4));
    expectRect(t.parent->getBounds(nullptr), 100, 50, 16, 8);
    // The content point (-5, 0) now sits at the parent's origin.
    expectPoint(t.parent->localToGlobal({-5, 0}), 100, 50);
}

TEST(DisplayObjectTest, MatrixAndComponentsStayInStep) {
    struct Case { double sx, sy, rot; };
    for (Case c : {Case{1, 1, 0}, Case{2, 3, 45}, Case{1, -1, 0}, Case{0.5, 2, -120}, Case{2, 2, 180}}) {
        auto o = std::make_shared<DisplayObject>();
        o->setScaleX(c.sx);
        o->setScaleY(c.sy);
        o->setRotation(c.rot);
        o->setX(7);
        o->setY(-3);
        Matrix m = o->matrix();
        auto p = std::make_shared<DisplayObject>();
        p->setMatrix(m);
        // Decomposition may pick another but equivalent scale/rotation pair;
        // rebuilding the matrix from the components must give the same matrix.
        auto q = std::make_shared<DisplayObject>();
        q->setScaleX(p->scaleX());
        q->setScaleY(p->scaleY());
        q->setRotation(p->rotation());
        q->setX(p->x());
        q->setY(p->y());
        EXPECT_NEAR(q->matrix().a, m.a, 1e-9);
        EXPECT_NEAR(q->matrix().b, m.b, 1e-9);
        EXPECT_NEAR(q->matrix().c, m.c, 1e-9);
        EXPECT_NEAR(q->matrix().d, m.d, 1e-9);
        EXPECT_EQ(p->x(), 7);
        EXPECT_EQ(p->y(), -3);
    }
    // Axis-aligned matrices give exact components (a flip on x reads as a
    // half turn with y flipped).
    struct Aligned { double a, d, sx, sy, rot; };
    for (Aligned c : {Aligned{2, 3, 2, 3, 0}, Aligned{2, -3, 2, -3, 0}, Aligned{0.25, 0, 0.25, 0, 0},
                      Aligned{-2, 3, 2, -3, 180}}) {
        auto o = std::make_shared<DisplayObject>();
        o->setMatrix(Matrix(c.a, 0, 0, c.d, 5, 6));
        EXPECT_EQ(o->scaleX(), c.sx) << c.a << " " << c.d;
        EXPECT_EQ(o->scaleY(), c.sy) << c.a << " " << c.d;
        EXPECT_DOUBLE_EQ(o->rotation(), c.rot) << c.a << " " << c.d;
        EXPECT_EQ(o->matrix(), Matrix(c.a, 0, 0, c.d, 5, 6));
    }
    // A skewed matrix is kept exactly.
    auto s = std::make_shared<DisplayObject>();
    Matrix skew(1, 0, 0.5, 1, 3, 4);
    s->setMatrix(skew);
    EXPECT_EQ(s->matrix(), skew);
    // Rotation reads back in -180..180.
    struct Rot { double in, out; };
    for (Rot r : {Rot{270, -90}, Rot{-270, 90}, Rot{540, 180}, Rot{-180, 180}, Rot{45, 45}}) {
        s->setRotation(r.in);
        EXPECT_NEAR(s->rotation(), r.out, 1e-9) << r.in;
    }
}

TEST(DisplayObjectTest, SettingWidthScalesAndTilemapWidthResizes) {
    Tree t;
    t.parent->setWidth(80);  // was 40
    EXPECT_NEAR(t.parent->scaleX(), 4, 1e-9);
    EXPECT_NEAR(t.parent->width(), 80, 1e-9);
    auto empty = std::make_shared<Sprite>();
    empty->setWidth(10);  // nothing to scale: refused, scale unchanged
    EXPECT_EQ(empty->scaleX(), 1);

    auto map = std::make_shared<Tilemap>(100, 50);
    map->setWidth(320.9);
    EXPECT_EQ(map->mapWidth(), 320);
    EXPECT_EQ(map->scaleX(), 1);
    EXPECT_NEAR(map->width(), 320, 1e-9);
}

TEST(DisplayObjectTest, HitTestPointUsesShapesClipsAndVisibility) {
    auto stage = std::make_shared<Stage>(200, 200);
    // An L-shaped (concave) polygon: its notch is inside the bounds but not filled.
    auto shape = std::make_shared<Shape>();
    auto& g = shape->graphics();
    g.beginFill(0x00FF00);
    g.moveTo(0, 0);
    g.lineTo(40, 0);
    g.lineTo(40, 10);
    g.lineTo(10, 10);
    g.lineTo(10, 40);
    g.lineTo(0, 40);
    g.endFill();
    shape->setX(20);
    shape->setY(20);
    stage->addChild(shape);
    EXPECT_TRUE(shape->hitTestPoint(45, 25, true));   // arm
    EXPECT_FALSE(shape->hitTestPoint(45, 45, true));  // notch
    EXPECT_TRUE(shape->hitTestPoint(45, 45, false));  // bounds
    EXPECT_FALSE(shape->hitTestPoint(5, 5, false));

    // A mask limits hits to its own content.
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(20, 20, 10, 10);
    shape->setMask(mask);
    EXPECT_TRUE(shape->hitTestPoint(25, 25, true));
    EXPECT_FALSE(shape->hitTestPoint(45, 25, true));
    shape->setMask(nullptr);

    // scrollRect clips, invisibility hides.
    shape->setScrollRect(Rectangle(0, 0, 15, 15));
    EXPECT_TRUE(shape->hitTestPoint(25, 25, true));
    EXPECT_FALSE(shape->hitTestPoint(45, 25, true));
    shape->setScrollRect(std::nullopt);
    shape->setVisible(false);
    EXPECT_FALSE(shape->hitTestPoint(25, 25, true));

    // Containers test their children; bitmaps their rectangle.
    auto holder = std::make_shared<Sprite>();
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4));
    bmp->setX(100);
    holder->addChild(bmp);
    holder->setScaleX(0.5);
    stage->addChild(holder);
    EXPECT_TRUE(holder->hitTestPoint(51, 1, true));
    EXPECT_FALSE(holder->hitTestPoint(53, 1, true));
}

TEST(DisplayObjectTest, StageAndMousePositionAreFoundFromAnyDescendant) {
    auto stage = std::make_shared<Stage>(640, 480, 30, 0x123456);
    Tree t;
    EXPECT_EQ(t.child->stage(), nullptr);
    EXPECT_EQ(t.child->mouseX(), 0);
    stage->addChild(t.parent);
    EXPECT_EQ(t.child->stage(), stage.get());
    EXPECT_EQ(t.child->root(), stage.get());
    stage->setMousePosition(120, 60);
    EXPECT_NEAR(t.child->mouseX(), 5, 1e-9);
    EXPECT_NEAR(t.child->mouseY(), 0, 1e-9);
    EXPECT_EQ(stage->color(), 0x123456u);
    EXPECT_EQ(stage->frameRate(), 30);
}
