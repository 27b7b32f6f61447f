// The on-screen joystick over a 100 px ring and a 40 px knob (travel 20 px),
// and the native-extension event queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/NativeListener.h"
#include "input/Joystick.h"
#include "input/event/EventMaster.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"

namespace velmora {
namespace {

using platform::display::TouchEvent;

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.addImage("assets/data/outer-joystick.png", platform::display::BitmapData(100, 100, true, 0x80FFFFFF));
        assets.addImage("assets/data/inner-joystick.png", platform::display::BitmapData(40, 40, true, 0xFFFFFFFF));
        Joystick::resetStatics();
    }
    void TearDown() override { Joystick::resetStatics(); }
    void touch(const std::string& type, int id, double x, double y) {
        TouchEvent e(type, id, x, y);
        h.stage->dispatchEvent(e);
    }

    testing::EngineHarness h;
    // The images sit with the harness's game files, where the game data reads.
    test::MemoryAssets& assets = *h.assets;
};

TEST_F(JoystickTest, AFixedJoystickReportsDistanceAndDirection) {
    Joystick::addJoystick(1, 200, 200);
    Joystick* j = Joystick::get(1);
    ASSERT_TRUE(j && j->outerImage && j->innerImage);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, false), 50);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, true), 30);

    struct Case {
        double x, y, distance, direction;
    } cases[] = {{210, 200, 0.5, 360}, {240, 200, 1.0, 360}, {200, 210, 0.5, 90}, {200, 190, 0.5, 270}, {190, 200, 0.5, 180}};
    for (const Case& c : cases) {
        touch(TouchEvent::TOUCH_BEGIN, 5, c.x, c.y);
        EXPECT_TRUE(Joystick::isJoystickPressed(1));
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, true), c.distance, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), c.direction, 1e-9) << c.x << "," << c.y;
        touch(TouchEvent::TOUCH_END, 5, c.x, c.y);
    }
    // 40 px right: the knob stops at the limit, 20 px right.
    touch(TouchEvent::TOUCH_BEGIN, 5, 240, 200);
    EXPECT_DOUBLE_EQ(j->innerImage->x() + 20, 220);
    // A second touch is ignored while the first drives it.
    touch(TouchEvent::TOUCH_BEGIN, 6, 200, 210);
    touch(TouchEvent::TOUCH_END, 6, 200, 210);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    Joystick::setDefaultDirection(1, 45);
    touch(TouchEvent::TOUCH_END, 5, 240, 200);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    EXPECT_EQ(Joystick::getJoystickDisDir(1, true), 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
    // Outside the ring: not pressed.
    touch(TouchEvent::TOUCH_BEGIN, 7, 260, 200);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(JoystickTest, EqualRadiiAndRemovalAndMissingImages) {
    Joystick::addJoystick(1, 200, 200);
    Joystick::setJoystickRadius(1, false, 50);  // the knob's radius as large as the ring's
    touch(TouchEvent::TOUCH_BEGIN, 5, 210, 200);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, true), 1);
    touch(TouchEvent::TOUCH_END, 5, 210, 200);

    auto ring = Joystick::get(1)->outerImage;
    ASSERT_NE(ring->parent(), nullptr);
    Joystick::addJoystick(1, 100, 100);  // replaces: the old images leave the root view
    EXPECT_EQ(ring->parent(), nullptr);
    Joystick::removeJoystick(1);
    EXPECT_EQ(Joystick::get(1), nullptr);
    touch(TouchEvent::TOUCH_BEGIN, 5, 100, 100);  // no listener left to react
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    EXPECT_EQ(h.stage->listenerCount(TouchEvent::TOUCH_BEGIN), 1u);  // the input's own

    assets.remove("assets/data/inner-joystick.png");
    h.trace.clear();
    Joystick::addJoystick(2, 100, 100);
    EXPECT_TRUE(h.trace.contains("On-screen joystick 2: no image \"assets/data/inner-joystick.png\""));
}

// The stage handlers under their names: the mouse drives a joystick as
// touch 0, a touch by its own id.
TEST_F(JoystickTest, TheStageHandlersFeedTheInputEntries) {
    using platform::display::MouseEvent;
    Joystick::addJoystick(1, 200, 200);
    Joystick* j = Joystick::get(1);
    ASSERT_TRUE(j);
    j->onMouseDown(MouseEvent(MouseEvent::MOUSE_DOWN, 205, 200));
    EXPECT_TRUE(j->isPressed);
    EXPECT_EQ(j->joystickTouchID, 0);
    j->onMouseMove(MouseEvent(MouseEvent::MOUSE_MOVE, 200, 210));
    EXPECT_NEAR(j->joystickDistance, 0.5, 1e-9);
    EXPECT_NEAR(j->joystickDirection, 90, 1e-9);
    j->onTouchEnd(TouchEvent(TouchEvent::TOUCH_END, 4, 200, 210));  // not the driving touch
    EXPECT_TRUE(j->isPressed);
    j->onMouseUp(MouseEvent(MouseEvent::MOUSE_UP, 200, 210));
    EXPECT_FALSE(j->isPressed);

    j->onTouchBegin(TouchEvent(TouchEvent::TOUCH_BEGIN, 4, 190, 200));
    EXPECT_EQ(j->joystickTouchID, 4);
    j->onTouchMove(TouchEvent(TouchEvent::TOUCH_MOVE, 4, 200, 190));
    EXPECT_NEAR(j->joystickDirection, 270, 1e-9);
    j->onTouchEnd(TouchEvent(TouchEvent::TOUCH_END, 4, 200, 190));
    EXPECT_EQ(j->joystickTouchID, -1);
}

TEST_F(JoystickTest, ShowWherePressedMovesItsCentreInsideItsRegion) {
    Joystick::addJoystick(3, 50, 50, Joystick::showWherePressed, 0, 240, 320, 240, true);
    Joystick* j = Joystick::get(3);
    EXPECT_FALSE(j->outerImage->visible());
    touch(TouchEvent::TOUCH_BEGIN, 1, 400, 300);
    EXPECT_FALSE(Joystick::isJoystickPressed(3));
    touch(TouchEvent::TOUCH_BEGIN, 1, 100, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(3));
    EXPECT_TRUE(j->outerImage->visible());
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, true), 100);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, false), 300);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 2), 240);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 3), 320);
}

TEST(EventMaster, QueuedEventsReachTheirListenersInOrder) {
    EventMaster master;
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_SCORE, "first"));
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_READY));
    master.addGameCenterEvent(VelmoraEvent(VelmoraEvent::GAME_CENTER_SCORE, "second"));
    master.addAdEvent(VelmoraEvent(VelmoraEvent::AD_LOADED, "ignored"));
    std::vector<std::string> scores;
    int ready = 0, ads = 0;
    NativeListener score(EventMaster::TYPE_GAMECENTER, VelmoraEvent::GAME_CENTER_SCORE, [&](Args args) {
        scores.push_back(args.size() == 1 ? args[0].asString() : "?");
        return Value();
    });
    NativeListener readyListener(EventMaster::TYPE_GAMECENTER, VelmoraEvent::GAME_CENTER_READY, [&](Args) {
        ++ready;
        return Value();
    });
    NativeListener ad(EventMaster::TYPE_ADS, VelmoraEvent::AD_LOADED, [&](Args args) {
        ads += static_cast<int>(args.empty());
        return Value();
    });
    EXPECT_EQ(score.metaType, EventMaster::TYPE_GAMECENTER);
    EXPECT_EQ(ad.type, VelmoraEvent::AD_LOADED);
    EXPECT_TRUE(static_cast<bool>(ad.fn));
    for (auto* l : {&score, &readyListener, &ad}) l->checkEvents(master);
    EXPECT_EQ(scores, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(ads, 1);
    master.clear();
    score.checkEvents(master);
    EXPECT_EQ(scores.size(), 2u);
    EXPECT_EQ(master.eventTable.size(), 3u);
}

}  // namespace
}  // namespace velmora
