/*
 * Exercises pooled collision events through their whole life: taking one, linking two as mirrored
 * views of one contact, and giving them back. switchData writes the reversed view into a second
 * event, links both ways and leaves the pair sharing one points list; recycle cuts the link and
 * puts the event up for reuse. Further tests cover the response table, the point and info pools,
 * and Delivery scopes, which hold back a recycle until the outermost one closes. Pools are static
 * and hand out raw pointers, so a test returns what it takes, or later counts and identities would
 * shift.
 */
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

    // The flags are set on one side only, so a copy that forgot to swap would show: first's
    // thisFromTop must arrive as second's otherFromTop, while second's own thisFromTop stays
    // false.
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
    // A null target gives null back and must not cut the link that first already holds.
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
    // Whoever takes an event from the pool has to set both groups, since 4 and 7 from the last use
    // are still there.
    EXPECT_EQ(again->groupA, 4);
    EXPECT_EQ(again->groupB, 7);
    Collision::recycle(again);
    Collision::recycle(second);
    // This count is absolute: it holds only if the pool had no more than these two events in it
    // when the test began.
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
    // One entry serves both orders of the pair, and a pair with no entry gives null, so callers
    // must check before dereferencing.
    ASSERT_NE(Collision::response(4, 7), nullptr);
    EXPECT_EQ(*Collision::response(7, 4), "sensor");
    EXPECT_EQ(Collision::response(4, 4), nullptr);
    // A negative group is a valid key and gets its own entry: storing (-1, 7) must not overwrite
    // (4, 7).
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
    // The freed point is handed out again, with the new position and normal written over the old
    // ones.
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
    // Whoever takes an info must call reset() to be rid of stale values; it puts min back to 0 and
    // solidCollision back to true.
    back->reset();
    EXPECT_EQ(back->min, 0);
    EXPECT_TRUE(back->solidCollision);
    CollisionInfo::recycle(back);
}

TEST_F(CollisionTest, EventsLinkedBySwitchDataLeaveThePoolWithListsOfTheirOwn) {
    // Two simple-physics actors meet (their events share one list) and part.
    Collision* mine = Collision::get();
    Collision* theirs = Collision::get();
    mine->switchData(theirs);
    ASSERT_EQ(mine->points, theirs->points);
    Collision::recycle(mine);
    Collision::recycle(theirs);

    // Later both are taken again as physics events of two different contacts.
    Collision* first = Collision::get();
    Collision* second = Collision::get();
    CollisionPoint* p = CollisionPoint::get(1, 2, 0, 1);
    // Had the two events kept the list they shared while linked, p would turn up in second's
    // points as well.
    first->points->push_back(p);
    EXPECT_TRUE(second->points->empty());
    EXPECT_NE(first->points, second->points);

    // Ending one event's contact leaves the other's points alone.
    CollisionPoint* q = CollisionPoint::get(3, 4, 0, 1);
    second->points->push_back(q);
    first->points->clear();
    Collision::recycle(first);
    ASSERT_EQ(second->points->size(), 1u);
    EXPECT_EQ(second->points->front(), q);
    second->points->clear();
    Collision::recycle(second);
    CollisionPoint::free(p);
    CollisionPoint::free(q);
}

TEST_F(CollisionTest, RecyclingALinkedEventLeavesThePartnersPoints) {
    Collision* a = Collision::get();
    Collision* b = Collision::get();
    CollisionPoint* p = CollisionPoint::get(1, 2, 0, 1);
    // The point goes in before the link is made, so b can only see p through the list that
    // switchData makes common to both.
    a->points->push_back(p);
    a->switchData(b);
    Collision::recycle(a);
    ASSERT_EQ(b->points->size(), 1u);
    EXPECT_EQ(b->points->front(), p);
    EXPECT_EQ(b->linkedCollision, nullptr);
    b->points->clear();
    Collision::recycle(b);
    CollisionPoint::free(p);
}

TEST_F(CollisionTest, AnEventRecycledDuringADeliveryStaysWholeUntilItEnds) {
    TestActor a(0, 1, 1), b(0, 1, 1);
    Collision* e = Collision::get();
    e->thisActor = &a;
    e->otherActor = &b;
    e->thisFromTop = true;
    CollisionPoint* p = CollisionPoint::get(1, 2, 0, 1);
    e->points->push_back(p);
    // Counted while e is out of the pool, so its return must show as exactly one more.
    const std::size_t pooled = Collision::pooled();
    {
        Collision::Delivery outer;
        {
            Collision::Delivery inner;
            // The drop is requested at depth two. Closing the inner scope must not carry it out,
            // because code in the outer one may still be reading the event.
            Collision::dropWithPoints(e);
        }
        // Still whole after the inner delivery: the outer one still walks with it.
        EXPECT_EQ(e->thisActor, &a);
        EXPECT_EQ(e->otherActor, &b);
        EXPECT_TRUE(e->thisFromTop);
        ASSERT_EQ(e->points->size(), 1u);
        EXPECT_EQ(Collision::pooled(), pooled);
    }
    // Closing the outermost scope carries out the waiting drop, once.
    EXPECT_EQ(Collision::pooled(), pooled + 1);
    Collision* back = Collision::get();  // the pool gives the last one back, cleared
    EXPECT_EQ(back->thisActor, nullptr);
    EXPECT_FALSE(back->thisFromTop);
    EXPECT_TRUE(back->points->empty());
    Collision::recycle(back);
    // Its point went back to the point pool.
    EXPECT_EQ(CollisionPoint::get(0, 0, 0, 0), p);
    CollisionPoint::free(p);
}

}  // namespace
}  // namespace velmora::testing
