#include "models/collision/Collision.h"

#include <gtest/gtest.h>

#include "CollisionFixture.h"

namespace velmora::testing {
namespace {

using CollisionTest = CollisionFixture;

TEST_F(CollisionTest, SwitchDataMirrorsTheViewAndLinksBothEvents) {
    TestActor a(0, 1, 1), b(0, 1, 1);
    Collision* first = Collision::get();
    Collision* second = Collision::get();
    first->thisActor = &a;
    first->otherActor = &b;
    first->thisFromTop = true;
    first->otherFromBottom = true;
    first->thisCollidedWithTile = true;
    first->otherCollidedWithSensor = true;
    first->useBounds = true;
    first->solidCollision = true;
    first->groupA = 4;
    first->groupB = 7;
    first->bounds.setTo(1, 2, 3, 4);
    second->bounds.setTo(9, 9, 9, 9);
    second->remove = true;

    EXPECT_EQ(first->switchData(second), second);
    EXPECT_EQ(second->thisActor, &b);
    EXPECT_EQ(second->otherActor, &a);
    EXPECT_TRUE(second->otherFromTop);
    EXPECT_TRUE(second->thisFromBottom);
    EXPECT_FALSE(second->thisFromTop);
    EXPECT_TRUE(second->otherCollidedWithTile);
    EXPECT_TRUE(second->thisCollidedWithSensor);
    EXPECT_EQ(first->linkedCollision, second);
    EXPECT_EQ(second->linkedCollision, first);
    EXPECT_EQ(first->points, second->points);
    EXPECT_TRUE(second->useBounds);
    EXPECT_TRUE(second->solidCollision);
    EXPECT_EQ(second->groupA, 4);
    EXPECT_EQ(second->groupB, 7);
    // bounds and remove stay the other event's own.
    EXPECT_EQ(second->bounds, platform::display::Rectangle(9, 9, 9, 9));
    EXPECT_TRUE(second->remove);
    EXPECT_EQ(first->switchData(nullptr), nullptr);
    EXPECT_EQ(first->linkedCollision, second);

    // Recycling one event cuts its partner's link; the pooled event comes back
    // cleared except for its groups.
    Collision::recycle(first);
    EXPECT_EQ(second->linkedCollision, nullptr);
    Collision* again = Collision::get();
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->thisFromTop || again->otherFromBottom || again->useBounds || again->solidCollision);
    EXPECT_EQ(again->thisActor, nullptr);
    EXPECT_EQ(again->linkedCollision, nullptr);
    EXPECT_EQ(again->groupA, 4);
    EXPECT_EQ(again->groupB, 7);
    Collision::recycle(again);
    Collision::recycle(second);
    EXPECT_EQ(Collision::pooled(), 2u);
}

TEST_F(CollisionTest, LinksStayMutual) {
    // Linking an event to a new partner releases the old partner.
    Collision* a = Collision::get();
    Collision* b = Collision::get();
    Collision* c = Collision::get();
    a->switchData(b);
    c->switchData(b);
    EXPECT_EQ(b->linkedCollision, c);
    EXPECT_EQ(c->linkedCollision, b);
    EXPECT_EQ(a->linkedCollision, nullptr);
    // A reversed view written without linking leaves the links alone.
    Collision view;
    c->writeSwitched(view);
    EXPECT_EQ(c->linkedCollision, b);
    EXPECT_EQ(view.linkedCollision, nullptr);
    for (Collision* e : {a, b, c}) Collision::recycle(e);
}

TEST_F(CollisionTest, ResponsesAreStoredBothWaysRound) {
    Collision::addResponse(4, 7, "sensor");
    ASSERT_NE(Collision::response(4, 7), nullptr);
    EXPECT_EQ(*Collision::response(7, 4), "sensor");
    EXPECT_EQ(Collision::response(4, 4), nullptr);
    Collision::addResponse(-1, 7, "solid");
    EXPECT_EQ(*Collision::response(7, -1), "solid");
    EXPECT_EQ(*Collision::response(4, 7), "sensor");
    Collision::resetStatics();
    EXPECT_EQ(Collision::response(4, 7), nullptr);
}

TEST_F(CollisionTest, PointAndInfoPools) {
    CollisionPoint* p = CollisionPoint::get(1, 2, 0, 1);
    CollisionPoint::free(p);
    CollisionPoint* q = CollisionPoint::get(5, 6, 1, 0);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->x, 5);
    EXPECT_EQ(q->normalX, 1);
    CollisionPoint::free(q);

    CollisionInfo* info = CollisionInfo::getCollisionInfo();
    info->min = 3;
    info->solidCollision = false;
    CollisionInfo::recycle(info);
    CollisionInfo* back = CollisionInfo::getCollisionInfo();
    EXPECT_EQ(back, info);
    EXPECT_EQ(back->min, 3);  // not reset by the pool
    back->reset();
    EXPECT_EQ(back->min, 0);
    EXPECT_TRUE(back->solidCollision);
    CollisionInfo::recycle(back);
}

}  // namespace
}  // namespace velmora::testing
