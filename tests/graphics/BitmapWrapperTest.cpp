/*
 * Drives a display wrapper that holds one image child and is placed in scene pixels: its position
 * is the scene position plus the origin, times Engine::SCALE, less the cached parent anchor. The
 * first tests pin that sum piece by piece, and the tween tests feed it from properties stepped by
 * TweenManager::update. The scale walk and the actor tests change the inputs from outside and
 * check that the wrapper is placed again. A position is computed when it is set, so the anchor has
 * to be there first.
 */
#include "graphics/BitmapWrapper.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "graphics/BitmapAnimation.h"
#include "graphics/BitmapTweenProperties.h"
#include "graphics/fonts/Label.h"
#include "models/actor/ActorFixture.h"
#include "platform/display/BitmapData.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {
namespace {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::Point;

std::shared_ptr<BitmapWrapper> wrapper(int w = 16, int h = 16) {
    return std::make_shared<BitmapWrapper>(std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h)));
}

// Where a point of the image (in the image's own pixels) lands in the wrapper's parent.
Point onParent(const BitmapWrapper& b, double ix, double iy) {
    const Point inSprite(ix + b.img->x(), iy + b.img->y());
    return b.matrix().transformPoint(inSprite);
}

class BitmapWrapperTest : public ::testing::Test {
protected:
    // Both the scale and the list of running tweens are static, so a test that left them changed
    // would shift or animate objects in the next one.
    void TearDown() override {
        Engine::SCALE = 1;
        TweenManager::resetStatics();
    }
};

TEST_F(BitmapWrapperTest, NewInstanceHoldsTheImageAsItsOnlyChild) {
    auto b = wrapper();
    ASSERT_EQ(b->numChildren(), 1);
    EXPECT_EQ(b->getChildAt(0), b->img);
    EXPECT_EQ(b->offsetX, 0);
    EXPECT_EQ(b->offsetY, 0);
    EXPECT_EQ(b->get_imgX(), 0);
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(b->cacheParentAnchor, Point(0, 0));
    EXPECT_FALSE(b->hasTweenProps());

    BitmapWrapper empty(nullptr);  // a missing image is an empty bitmap, never a null child
    ASSERT_TRUE(empty.img);
    EXPECT_EQ(empty.numChildren(), 1);
    empty.set_imgX(3);
    empty.updateScale();

    b->set_smoothing(true);
    EXPECT_TRUE(b->img->smoothing());
    EXPECT_TRUE(b->get_smoothing());
    b->set_smoothing(false);
    EXPECT_FALSE(b->get_smoothing());
}

TEST_F(BitmapWrapperTest, PositionsAreScenePixelsAtTheAssetScaleLessTheAnchor) {
    Engine::SCALE = 2;
    auto b = wrapper();
    EXPECT_EQ(b->set_imgX(10), 10);
    EXPECT_EQ(b->x(), 20);
    // The anchor is taken off after scaling, so y becomes 10 * 2 - 6 = 14, while get_imgY still
    // reports the 10 that was given.
    b->cacheParentAnchor.setTo(4, 6);
    b->set_imgY(10);
    EXPECT_EQ(b->y(), 14);
    EXPECT_EQ(b->get_imgY(), 10);
}

TEST_F(BitmapWrapperTest, SetOriginKeepsTheImageInPlaceAndTurnsItAboutTheOrigin) {
    auto b = wrapper();
    b->set_imgX(10);
    b->set_imgY(10);
    // Two opposite shifts cancel: the wrapper moves by +8 and its child by -8, so the corner stays
    // at 18 - 8 = 10.
    b->setOrigin(8, 8);
    EXPECT_EQ(b->x(), 18);
    EXPECT_EQ(b->y(), 18);
    EXPECT_EQ(b->img->x(), -8);
    EXPECT_EQ(b->img->y(), -8);
    EXPECT_EQ(b->get_imgX(), 10);
    EXPECT_EQ(onParent(*b, 0, 0), Point(10, 10));  // the image did not move

    b->setRotation(90);
    // Image pixel (8, 8) now lies at the wrapper's local (0, 0), the one point a rotation leaves
    // alone.
    const Point origin = onParent(*b, 8, 8);
    EXPECT_NEAR(origin.x, 18, 1e-9);  // the origin stays put
    EXPECT_NEAR(origin.y, 18, 1e-9);
    b->setRotation(0);

    b->set_imgX(10);
    EXPECT_EQ(b->x(), 18);
}

TEST_F(BitmapWrapperTest, UpdateScaleKeepsTheImageUnderItsOrigin) {
    auto b = wrapper();
    b->set_imgX(10);
    b->set_imgY(10);
    b->setOrigin(8, 8);
    // After the static scale changes, updateScale redoes both positions: 2 * (10 + 8) = 36 for the
    // wrapper and 2 * -8 = -16 for the child.
    Engine::SCALE = 2;
    b->updateScale();
    EXPECT_EQ(b->x(), 36);
    EXPECT_EQ(b->y(), 36);
    // The image child follows the scale too: its top-left is at 2 x (10, 10).
    EXPECT_EQ(b->img->x(), -16);
    EXPECT_EQ(onParent(*b, 0, 0), Point(20, 20));
    EXPECT_EQ(b->get_imgX(), 10);
}

TEST_F(BitmapWrapperTest, TweensMoveTheInstanceAndPauseAndCancel) {
    auto b = wrapper();
    BitmapTweenProperties& t = b->get_tweenProps();
    EXPECT_EQ(&b->get_tweenProps(), &t);
    EXPECT_EQ(&t.bmp, b.get());
    t.cancel();  // nothing running: nothing happens
    EXPECT_FALSE(t.xy.active);

    // Each tween lasts 100 and progress is linear here, so one update of 50 leaves every value
    // halfway: scaleY runs from 1 to 5 and stands at 3.
    t.xy.tween(0, 10, 0, 20, nullptr, 100);
    t.angle.tween(0, 90, nullptr, 100);
    t.alpha.tween(1, 0, nullptr, 100);
    t.scaleXY.tween(1, 3, 1, 5, nullptr, 100);
    TweenManager::update(50);
    EXPECT_DOUBLE_EQ(b->get_imgX(), 5);
    EXPECT_DOUBLE_EQ(b->get_imgY(), 10);
    EXPECT_DOUBLE_EQ(b->x(), 5);
    EXPECT_DOUBLE_EQ(b->rotation(), 45);
    EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);
    EXPECT_DOUBLE_EQ(b->scaleY(), 3);

    t.pause();
    TweenManager::update(30);
    EXPECT_DOUBLE_EQ(b->get_imgX(), 5);
    EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
    t.unpause();
    // The 30 spent paused do not count: 50 + 30 = 80 of 100 have run, hence 8.
    TweenManager::update(30);
    EXPECT_DOUBLE_EQ(b->get_imgX(), 8);

    t.cancel();
    EXPECT_FALSE(t.xy.active || t.angle.active || t.alpha.active || t.scaleXY.active);
    TweenManager::update(30);
    EXPECT_DOUBLE_EQ(b->get_imgX(), 8);  // values stay where they were
}

TEST_F(BitmapWrapperTest, AnInstanceMayGoWhileItsTweensRun) {
    auto b = wrapper();
    b->get_tweenProps().xy.tween(0, 10, 0, 10, nullptr, 100);
    // This drops the last reference in the middle of a tween; an update that still reached the
    // freed wrapper would write to dead memory.
    b.reset();
    TweenManager::update(50);  // the tween went with its instance
    EXPECT_TRUE(TweenManager::activeObjects().empty());
}

TEST_F(BitmapWrapperTest, ScaleUpdatesReachEveryListenerOfATree) {
    auto root = std::make_shared<platform::display::Sprite>();
    auto group = std::make_shared<platform::display::Sprite>();
    auto b = wrapper();
    auto label = std::make_shared<Label>();
    root->addChild(group);
    group->addChild(b);
    root->addChild(label);
    b->set_imgX(5);
    label->set_labelX(7);
    Engine::SCALE = 3;
    // The bitmap lies one level deeper than the label, so this also checks that the walk descends:
    // 5 * 3 = 15 and 7 * 3 = 21.
    EngineScaleUpdateListener::updateAll(*root);
    EXPECT_EQ(b->x(), 15);
    EXPECT_EQ(label->x(), 21);
}

// ---------------------------------------------------------------- on an actor

class AttachedImageTest : public ActorFixture {
protected:
    void TearDown() override {
        ActorFixture::TearDown();
        Engine::SCALE = 1;
    }
    // Attached as the script API attaches: child, the actor's anchor, then the position.
    std::shared_ptr<BitmapWrapper> attach(Actor& a, double x, double y) {
        auto b = wrapper();
        a.addChild(b);
        // Copied before the position is set, because set_imgX and set_imgY subtract it at once.
        b->cacheParentAnchor = a.cacheAnchor;
        b->set_imgX(x);
        b->set_imgY(y);
        a.attachedImages.push_back(b);
        return b;
    }
};

TEST_F(AttachedImageTest, AnAttachedImageFollowsAnAnimationChange) {
    Actor& a = card();
    auto b = attach(a, 0, 0);
    // At (0, 0) the image sits on the animation's top-left corner.
    EXPECT_EQ(b->x(), a.currAnimation->x());
    EXPECT_EQ(b->y(), a.currAnimation->y());
    // The actor must hand its new anchor to the attached image and have it placed again; otherwise
    // the image would stay at the old animation's corner.
    a.switchAnimation("big");
    EXPECT_EQ(b->cacheParentAnchor, a.cacheAnchor);
    EXPECT_EQ(b->x(), a.currAnimation->x());
    EXPECT_EQ(b->y(), a.currAnimation->y());
    a.switchAnimation("idle");
    EXPECT_EQ(b->x(), a.currAnimation->x());

    // Moving the actor moves its children with it: the image keeps its place on the actor.
    const double before = b->x();
    a.setX(300);
    step();
    EXPECT_EQ(b->x(), before);
    EXPECT_EQ(b->parent(), &a);
}

TEST_F(AttachedImageTest, RemovedImagesForgetTheAnchorAndOutliveTheActor) {
    Actor& a = card();
    auto b = attach(a, 2, 3);
    a.switchAnimation("big");
    // Makes sure the anchor is non-zero first, since the reset to (0, 0) below would otherwise
    // prove nothing.
    ASSERT_NE(b->cacheParentAnchor, Point(0, 0));
    a.removeAttachedImages();
    EXPECT_EQ(b->cacheParentAnchor, Point(0, 0));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(a.attachedImages.empty());

    auto kept = attach(a, 1, 1);
    a.switchAnimation("idle");
    a.destroy();
    engine.actors.reset();  // the actor is gone; the image's anchor is its own copy
    registry = nullptr;
    kept->updateScale();
    kept->set_imgX(4);
    EXPECT_EQ(kept->x(), 4 - kept->cacheParentAnchor.x);
}

}  // namespace
}  // namespace velmora::testing
