// Actors in simple physics colliding through the engine's run-time groups:
// moves stop flush, both sides hear the event, tile grids report each axis,
// destroyed actors are never visited; collision responses named by type or group.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ActorFixture.h"
#include "models/actor/CollisionResponse.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/collision/GroupCollisionMap.h"

namespace velmora::testing {
namespace {

class ActorCollisionTest : public ActorFixture {
protected:
    static constexpr int TILES = 1;
    static constexpr int CARDS = 5;

    void SetUp() override {
        resetCollisionStatics();
        ActorFixture::SetUp();
        // Cards meet cards and the tiles; nothing else meets anything.
        std::vector<std::vector<bool>> map(6, std::vector<bool>(6, false));
        map[CARDS][CARDS] = map[CARDS][TILES] = map[TILES][CARDS] = true;
        registry->loadGroups({GroupDef(0, "Players"), GroupDef(TILES, "Tiles"), GroupDef(3, "Actors"),
                              GroupDef(CARDS, "Cards")},
                             map, {{CARDS, {CARDS, TILES}}, {TILES, {CARDS}}});
    }
    void TearDown() override {
        ActorFixture::TearDown();
        resetCollisionStatics();
    }
    static void resetCollisionStatics() {
        CollisionActor::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        CollisionPoint::resetStatics();
        CollisionInfo::resetStatics();
    }

    struct Heard {
        Actor* other;
        bool fromLeft, fromRight, fromTop, fromBottom;
    };
    // Records every event the actor's own collision listeners receive.
    static void listen(Actor& a, std::vector<Heard>& heard) {
        a.collisionListeners.add([&heard](Collision* e, auto&) {
            heard.push_back({static_cast<Actor*>(e->otherActor), e->thisFromLeft, e->thisFromRight, e->thisFromTop,
                             e->thisFromBottom});
        });
        ++a.collisionListenerCount;
    }
};

TEST_F(ActorCollisionTest, TheGroupsOfTheSceneLoadAndTheRegionsGroupFollows) {
    EXPECT_EQ(CollisionActor::groups(), registry.get());
    ASSERT_NE(registry->getGroup(CollisionActor::REGION_GROUP), nullptr);
    EXPECT_EQ(registry->getGroupByName("Regions")->ID, -2);
    EXPECT_EQ(registry->getGroupByName("Tiles")->ID, TILES);
    EXPECT_TRUE(GroupCollisionMap::canCollide(CARDS, TILES));
    EXPECT_FALSE(GroupCollisionMap::canCollide(3, CARDS));
    EXPECT_EQ(GroupCollisionMap::groupsCollidingWith(CARDS), (std::vector<int>{CARDS, TILES}));
    // A card's mask tests against the groups its group collides with.
    Actor& a = card();
    EXPECT_EQ(a.HITBOX.get(), a.shape());
    EXPECT_EQ(a.HITBOX->collideTypes, (std::vector<int>{CARDS, TILES}));
}

TEST_F(ActorCollisionTest, AMoveIntoAnotherActorStopsFlushAndBothHearIt) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    std::vector<Heard> heardA, heardB;
    listen(a, heardA);
    listen(b, heardB);

    a.moveBy(100, 0, 0);  // a zero-length tween moves at once
    EXPECT_EQ(a.getX(), 168);  // its right edge on b's left edge
    EXPECT_EQ(b.getX(), 200);
    EXPECT_EQ(a.xSpeed, 0);

    step();
    ASSERT_EQ(heardA.size(), 1u);
    ASSERT_EQ(heardB.size(), 1u);
    EXPECT_EQ(heardA[0].other, &b);
    EXPECT_TRUE(heardA[0].fromRight);
    EXPECT_EQ(heardB[0].other, &a);
    EXPECT_TRUE(heardB[0].fromLeft);

    // A move away drops the event on both sides.
    a.moveBy(-50, 0, 0);
    step();
    EXPECT_EQ(heardA.size(), 1u);
    EXPECT_EQ(heardB.size(), 1u);
    EXPECT_TRUE(a.simpleCollisions.empty());
    EXPECT_TRUE(b.simpleCollisions.empty());
}

TEST_F(ActorCollisionTest, AgainstTheTileGridAHorizontalAndAVerticalHitMakeTwoEvents) {
    auto grid = std::make_shared<Grid>(320, 128, 32, 32);
    grid->setRect(0, 3, 10, 1);  // the floor: y 96..128
    grid->setRect(5, 0, 1, 3);   // a wall: x 160..192
    ActorArgs args;
    args.engine = &engine;
    args.registry = registry.get();
    args.ID = CollisionActor::TILE_GRID_ACTOR_ID;
    args.groupID = TILES;
    args.width = 320;
    args.height = 128;
    args.shapeMask = grid;
    args.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    auto tiles = Actor::create(args);
    registry->getGroup(TILES)->addChild(tiles.get());
    ASSERT_TRUE(tiles->collisionIsTileGrid());
    ASSERT_EQ(tiles->shape(), grid.get());

    Actor& mover = card(120, 60);  // right edge 152, bottom 92
    std::vector<Heard> heard;
    listen(mover, heard);
    mover.moveBy(15, 10, 0);  // into the wall and into the floor
    EXPECT_EQ(mover.getX(), 128);
    EXPECT_EQ(mover.getY(), 64);
    step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].fromRight && !heard[0].fromBottom);
    EXPECT_TRUE(heard[1].fromBottom && !heard[1].fromRight);
    EXPECT_EQ(heard[0].other, tiles.get());

    // The grid's actor goes before the mover: the mover is never handed its events again.
    registry->getGroup(TILES)->removeChild(tiles.get());
    tiles.reset();
    heard.clear();
    step();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ActorCollisionTest, QueriesNeverMeetDestroyedActorsAndSkipRecycledOnes) {
    Actor& mover = card(100, 100);
    Actor& dead = card(140, 100);
    Actor& retired = card(180, 100);
    Actor& wall = card(260, 100);
    Actor* deadPtr = &dead;
    Actor* retiredPtr = &retired;

    dead.die();
    step();  // removed at the end of the step: destroyed, out of its group
    registry->recycleActor(&retired);

    struct Collect final : GroupVisitor {
        std::vector<CollisionActor*> seen;
        bool visit(CollisionActor& member) override {
            seen.push_back(&member);
            return true;
        }
    } visitor;
    registry->visitGroup(CARDS, visitor);
    EXPECT_EQ(std::count(visitor.seen.begin(), visitor.seen.end(), static_cast<CollisionActor*>(deadPtr)), 0);
    // A recycled member stays in its group (it comes back with it) but blocks nothing.
    EXPECT_EQ(std::count(visitor.seen.begin(), visitor.seen.end(), static_cast<CollisionActor*>(retiredPtr)), 1);
    for (CollisionActor* member : visitor.seen) EXPECT_FALSE(static_cast<Actor*>(member)->destroyed);

    // Put back in the mover's way, a retired actor still blocks nothing.
    retired.resetReal(retired.cacheWidth * 0.5 + 180, retired.cacheHeight * 0.5 + 100);
    ASSERT_EQ(retired.colX, 180);
    mover.moveBy(150, 0, 0);  // the destination overlaps the wall: the move steps
    EXPECT_EQ(mover.getX(), 228);  // through the gone ones, flush against the wall
    EXPECT_EQ(wall.getX(), 260);

    // A scene's end leaves no group to visit.
    registry->clearScene();
    Collect after;
    registry->visitGroup(CARDS, after);
    EXPECT_TRUE(after.seen.empty());
}

TEST_F(ActorCollisionTest, ResponsesAreNamedByActorTypeGroupOrAnythingElse) {
    auto type4 = makeType(9, "Guard", 4, PhysicsMode::SIMPLE_PHYSICS);
    Group seven(7, "Walls");
    struct Case {
        CollisionResponse::Side a, b;
        int groupA, groupB;
    };
    const Case cases[] = {{type4.get(), &seven, 4, 7},
                          {std::monostate{}, &seven, -1, 7},
                          {static_cast<const ActorType*>(nullptr), type4.get(), -1, 4}};
    for (const Case& c : cases) {
        Collision::resetStatics();
        CollisionResponse::add(c.a, c.b, "sensor");
        ASSERT_NE(Collision::response(c.groupA, c.groupB), nullptr) << c.groupA << "," << c.groupB;
        EXPECT_EQ(*Collision::response(c.groupA, c.groupB), "sensor");
        EXPECT_EQ(*Collision::response(c.groupB, c.groupA), "sensor");
    }
}

TEST_F(ActorCollisionTest, ASensorResponseBetweenCardsLetsThemPass) {
    CollisionResponse::add(cardType.get(), registry->getGroup(CARDS), "sensor");
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    std::vector<Heard> heard;
    listen(a, heard);
    a.moveBy(100, 0, 0);
    EXPECT_EQ(a.getX(), 200);  // not stopped
    step();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].other, &b);
}

}  // namespace
}  // namespace velmora::testing
