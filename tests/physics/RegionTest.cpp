/*
 * Exercises a region's life in both physics modes: who is inside, what its listeners hear, where
 * the mouse is, and how its shape and place change. Adding or removing an actor changes membership
 * at once but only queues the report, which goes out at the next update; listen records those
 * reports in calls as "enter" or "exit" with the actor's ID. In simple physics the update also
 * compares masks and drops actors that no longer overlap, so tests there place the actor and the
 * region with care. With a world, positions are read from the body, which sits at the region's
 * centre in units of ten pixels.
 */
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include "models/collision/Hitbox.h"
#include "physics/RegionFixture.h"
#include "physics/Terrain.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

class RegionTest : public RegionFixture {};

// ---------------------------------------------------------------- entry and exit queues

TEST_F(RegionTest, EntriesAndExitsWithinOneStepFollowTheQueueRules) {
    physicsWorld();  // entries and exits come only from addActor/removeActor here
    Region& r = *regions->createBoxRegion(0, 0, 10, 10);
    listen(r);
    Actor& a = card(500, 500);
    Actor& b = card(600, 600);
    Actor& c = card(700, 700);

    // b: inside before the step.
    r.addActor(&b);
    // This reports b's entry, and the clear below drops it, so that calls holds only what the step
    // under test produces.
    updateRegions();
    calls.clear();

    // a: added twice, then removed in the same step -> one entry, then one exit.
    r.addActor(&a);
    r.addActor(&a);
    r.removeActor(&a);
    EXPECT_FALSE(r.containsActor(&a));
    // b: leaves and comes back -> nothing reported, still inside.
    r.removeActor(&b);
    r.addActor(&b);
    // c: never entered, so it cannot leave.
    r.removeActor(&c);
    // A null actor is ignored both ways: it adds no report and does not disturb the queues.
    r.removeActor(nullptr);
    r.addActor(nullptr);

    r.innerUpdate(10, false);
    // The entry comes before the exit even though a has already left by the time either is
    // reported. The double add counts once, and b and c leave no trace.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(a.ID), "exit " + std::to_string(a.ID)}));
    EXPECT_TRUE(r.containsActor(&b));
    EXPECT_FALSE(r.containsActor(&c));
}

TEST_F(RegionTest, EntriesAreReportedLastFirstAndAListenerErrorStopsNone) {
    physicsWorld();
    TraceRecorder trace;
    Region& r = *regions->createBoxRegion(0, 0, 10, 10);
    // The listener takes itself off the list and then throws, so one call tests both removal
    // during the walk and an error. The recording listener added after it must still hear the same
    // entry.
    r.whenActorEntersListeners.add([](ActorBase*, auto& list) {
        list.remove(list.current());
        throw TextError("listener failed");
    });
    listen(r);
    Actor& a = card(500, 500);
    Actor& b = card(600, 600);
    r.addActor(&a);
    r.addActor(&b);
    r.innerUpdate(10, false);
    // a was added first but b is reported first. Both arrive, although the failing listener threw
    // during the first report.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(b.ID), "enter " + std::to_string(a.ID)}));
    EXPECT_TRUE(traced(trace, "listener failed"));
    // Two listeners were added and one removed itself, which leaves the recorder.
    EXPECT_EQ(r.whenActorEntersListeners.size(), 1u);
}

TEST_F(RegionTest, AnActorWithoutAnIDIsIgnored) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(0, 0, 10, 10);
    Actor& a = card(500, 500);
    a.ID = -1;
    r.addActor(&a);
    // The actor is turned away before either record is touched: it is neither queued for a report
    // nor counted as inside.
    EXPECT_TRUE(r.justAdded.empty());
    EXPECT_TRUE(r.getContainedActors().empty());
}

// ---------------------------------------------------------------- simple physics

TEST_F(RegionTest, SimpleActorEntersByTheMaskSweepAndLeavesWhenMasksPart) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(200, 100, 40, 40);
    listen(r);
    Actor& a = card(100, 100);  // 32 x 32, left of the region
    EXPECT_EQ(r.getX(), 200);
    EXPECT_EQ(r.getY(), 100);

    // The card goes from x 100 to 200 and then spans 200 to 232, within the region's 200 to 240.
    a.moveActorBy(100, 0, false, true);  // swept pixel by pixel through the region
    // Membership is already set by the move itself; the update that follows only delivers the
    // report.
    EXPECT_TRUE(r.containsActor(&a));
    updateRegions();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(a.ID)}));

    // The card now starts at x 500, well past the region's right edge at 240. Nothing calls
    // removeActor, so the exit has to come from the mask check in the update.
    a.moveActorBy(300, 0);  // a plain move out of it: the region notices on its own
    updateRegions();
    EXPECT_EQ(calls.back(), "exit " + std::to_string(a.ID));
    EXPECT_FALSE(r.containsActor(&a));
}

TEST_F(RegionTest, SimplePhysicsRegionThatMovesAwayReportsTheExit) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 100, 40, 40);
    listen(r);
    Actor& a = card(110, 110);
    // The card spans 110 to 142 and the region 100 to 140 on both axes. Without that overlap the
    // next update would drop the actor that was added by hand.
    r.addActor(&a);
    updateRegions();
    ASSERT_TRUE(r.containsActor(&a));  // the masks overlap: it stays
    // Here the region moves and the actor stays, so the exit cannot depend on the actor having
    // moved.
    r.setXY(1000, 1000);
    updateRegions();
    EXPECT_EQ(calls.back(), "exit " + std::to_string(a.ID));
}

TEST_F(RegionTest, SimplePhysicsRecycledActorInsideIsReportedLeaving) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 100, 40, 40);
    listen(r);
    Actor& a = card(110, 110);
    r.addActor(&a);
    updateRegions();
    // A recycled actor still exists as an object, so listeners can be given it and the exit is
    // reported.
    registry->recycleActor(&a);
    updateRegions();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(a.ID), "exit " + std::to_string(a.ID)}));
}

TEST_F(RegionTest, SimplePhysicsForgetsActorsThatNoLongerExist) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 100, 40, 40);
    listen(r);
    Actor& a = card(110, 110);
    // The ID is kept aside because the actor is freed before the last check needs it.
    const int id = a.ID;
    r.addActor(&a);
    updateRegions();
    registry->removeActor(&a);
    registry->bookkeeping();  // freed
    updateRegions();
    EXPECT_TRUE(r.getContainedActors().empty());
    // No exit is reported for a freed actor, since there is no object left to hand to the
    // listeners; it just disappears from the region.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(id)}));
}

TEST_F(RegionTest, SimplePhysicsResizeIsRefusedAndTheRegionStaysPut) {
    simplePhysics();
    TraceRecorder trace;
    Region& r = *regions->createBoxRegion(100, 50, 40, 20);
    r.setRegionSize(100, 50);
    // Neither the size nor the corner may change: a refusal that had already moved the region or
    // set its fields would show up here.
    EXPECT_EQ(r.getWidth(), 40);
    EXPECT_EQ(r.getHeight(), 20);
    EXPECT_EQ(r.getX(), 100);
    EXPECT_EQ(r.getY(), 50);
    EXPECT_TRUE(traced(trace, "setRegionSize refused"));
}

TEST_F(RegionTest, SimplePhysicsMaskTakesTheIntegerPartOfTheBounds) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 50, 10.7, 5.5);
    const auto* mask = dynamic_cast<const Hitbox*>(r.HITBOX.get());
    ASSERT_NE(mask, nullptr);
    // The same bounds give two results: 10.7 x 5.5 is cut to a mask of 10 x 5, but rounded to size
    // fields of 11 x 6. Code that compares the mask with getWidth must allow for the difference.
    EXPECT_EQ(mask->_width, 10);
    EXPECT_EQ(mask->_height, 5);
    EXPECT_EQ(r.getWidth(), 11);  // the size fields take the rounded value
    EXPECT_EQ(r.getHeight(), 6);
}

// ---------------------------------------------------------------- mouse

TEST_F(RegionTest, MouseStatesOnlyWithAListenerAndTheFarEdgesAreOutside) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 100, 40, 20);
    mouse.x = 110;
    mouse.y = 110;
    mouse.pressed = true;
    r.innerUpdate(10, false);
    EXPECT_EQ(r.mouseState, 0);  // nobody listens

    std::vector<int> states;
    r.mouseOverListeners.add([&](int s, auto&) { states.push_back(s); });
    r.innerUpdate(10, false);  // entered and pressed
    mouse.pressed = false;
    mouse.down = true;
    r.innerUpdate(10, false);  // still over, held
    mouse.x = 140;             // exactly on the right edge: outside
    mouse.down = false;
    r.innerUpdate(10, false);
    r.innerUpdate(10, false);
    EXPECT_EQ(states, (std::vector<int>{1, 3, 4, -1}));
    // The -1 was passed to the listener but does not stay: after two updates outside, the state is
    // back at 0.
    EXPECT_EQ(r.mouseState, 0);
    // x 139 is inside the range 100 to 139, so only y decides: 120 is the first row outside and
    // 119 the last one inside.
    mouse.x = 139;
    mouse.y = 120;  // the bottom edge
    EXPECT_FALSE(r.isMouseOver());
    mouse.y = 119;
    EXPECT_TRUE(r.isMouseOver());
}

// ---------------------------------------------------------------- with a physics world

TEST_F(RegionTest, BoxRegionIsCentredOnItsBoxWithOneSensorFixture) {
    physicsWorld();
    Region& r = *regions->createBoxRegion(100, 50, 40, 20);
    ASSERT_NE(r.body, nullptr);
    EXPECT_NEAR(r.body->GetPosition().x * 10, 120, 1e-4);
    EXPECT_NEAR(r.body->GetPosition().y * 10, 60, 1e-4);
    EXPECT_EQ(r.getX(), 100);
    EXPECT_EQ(r.getY(), 50);
    EXPECT_EQ(r.getWidth(), 40);
    EXPECT_EQ(r.getHeight(), 20);
    ASSERT_EQ(fixtureCount(r.body), 1);
    const b2Fixture* f = r.body->GetFixtureList();
    EXPECT_TRUE(f->IsSensor());
    const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < box->m_count; ++i) {
        // 40 x 20 pixels are half extents of 2 and 1 units around the body's centre. The corners
        // differ only in sign, hence the absolute values.
        EXPECT_NEAR(std::fabs(box->m_vertices[i].x), 2, 1e-6);
        EXPECT_NEAR(std::fabs(box->m_vertices[i].y), 1, 1e-6);
    }
    // Box2D makes contacts only if at least one of the two bodies is dynamic, so a static region
    // would miss static actors. Zero gravity scale and fixed rotation keep the dynamic body from
    // falling or turning.
    EXPECT_EQ(r.body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(r.body->IsAwake());
    EXPECT_TRUE(r.body->IsFixedRotation());
    EXPECT_EQ(r.body->GetGravityScale(), 0);
}

TEST_F(RegionTest, EveryPolygonOfARegionGetsOneFixtureAndTheSizeSpansThemAll) {
    physicsWorld();
    b2PolygonShape left, right;
    // The left box spans x from -3 to -1 and the right one from 1 to 3, so together they are 6
    // units or 60 pixels wide. The taller one spans y from -2 to 2, which gives 40 pixels.
    left.SetAsBox(1, 1, b2Vec2(-2, 0), 0);
    right.SetAsBox(1, 2, b2Vec2(2, 0), 0);
    auto r = Region::create(&engine, &world, 50, 50, {left, right}, std::nullopt);
    EXPECT_EQ(fixtureCount(r->body), 2);
    EXPECT_FALSE(r->isCircle);
    EXPECT_EQ(r->regionWidth, 60);
    EXPECT_EQ(r->regionHeight, 40);
    EXPECT_EQ(r->cacheWidth, 60);
    EXPECT_EQ(r->originalHeight, 40);
    // This region was made without the registry, so the test itself has to take its body out of
    // the world.
    physics.destroyBody(r->body);
}

TEST_F(RegionTest, CircularRegionMeasuresItsDiameter) {
    physicsWorld();
    // The last argument is the radius: 20 gives a width and height of 40, and a centre 20 pixels
    // from the corner at (0, 0).
    Region& r = *regions->createCircularRegion(0, 0, 20);
    EXPECT_TRUE(r.isCircle);
    EXPECT_EQ(fixtureCount(r.body), 1);
    EXPECT_DOUBLE_EQ(r.getWidth(), 40);
    EXPECT_DOUBLE_EQ(r.getHeight(), 40);
    EXPECT_NEAR(r.body->GetPosition().x * 10, 20, 1e-4);
}

TEST_F(RegionTest, ResizingKeepsTheTopLeftCorner) {
    physicsWorld();
    Region& r = *regions->createBoxRegion(10, 20, 40, 40);
    // Keeping the corner at (10, 20) means the centre must move from (30, 40) to (60, 45), because
    // the body is placed by its centre.
    r.setRegionSize(100, 50);
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.getHeight(), 50);
    EXPECT_EQ(r.getX(), 10);
    EXPECT_EQ(r.getY(), 20);
    // The new shape replaces the old one; a fixture left behind would go on sensing the old area.
    // The new one must be a sensor too, or actors would bump into it.
    ASSERT_EQ(fixtureCount(r.body), 1);
    EXPECT_TRUE(r.body->GetFixtureList()->IsSensor());
    // This goes back to the size the region was created with, again around the fixed corner.
    r.resetSize();
    EXPECT_EQ(r.getWidth(), 40);
    EXPECT_EQ(r.getX(), 10);
    TraceRecorder trace;
    r.setRegionSize(0, 50);  // degenerate: refused, the region keeps its shape
    EXPECT_EQ(r.getWidth(), 40);
    EXPECT_EQ(fixtureCount(r.body), 1);
}

// A region that follows an actor is centred on it in both modes (the actor's
// realX, realY is its centre): a detection zone that follows the player must
// hold the player, not sit beside it.
TEST_F(RegionTest, FollowAndSetLocationPlaceTheCentre) {
    physicsWorld();
    Region& r = *regions->createBoxRegion(0, 0, 40, 20);
    // setLocation is given the corner, so the centre lands half a size further on: 100 + 20 = 120
    // and 50 + 10 = 60.
    r.setLocation(100, 50);
    EXPECT_NEAR(r.body->GetPosition().x * 10, 120, 1e-4);
    EXPECT_NEAR(r.body->GetPosition().y * 10, 60, 1e-4);
    Actor& a = card(300, 300);
    ASSERT_EQ(a.realX, 316);
    r.follow(&a);
    EXPECT_NEAR(r.body->GetPosition().x * 10, 316, 1e-3);
    EXPECT_NEAR(r.body->GetPosition().y * 10, 316, 1e-3);
    // The corner follows from the centre: 316 - 40 / 2 = 296 and 316 - 20 / 2 = 306.
    EXPECT_EQ(r.getX(true), 296);
    EXPECT_EQ(r.getY(true), 306);
}

TEST_F(RegionTest, SimplePhysicsFollowCentresTheRegionOnTheActor) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(0, 0, 40, 40);
    listen(r);
    Actor& a = card(300, 300);  // 32 x 32: centre (316, 316)
    // The region is still at (0, 0) here, far from the card. follow has to bring it over before
    // the first update, or the mask check would report an exit.
    r.addActor(&a);
    r.follow(&a);
    EXPECT_EQ(r.getX(), 296);
    EXPECT_EQ(r.getY(), 296);
    // The first update reports the entry; the second would add an exit if the region sat beside
    // the actor instead of on it.
    updateRegions();
    updateRegions();
    EXPECT_TRUE(r.containsActor(&a));
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(a.ID)}));
}

// follow puts the follower's centre on the followed actor's centre, whatever
// the followed actor's origin point and kind (actor, region, terrain), in
// both modes.
TEST_F(RegionTest, FollowCentresOnTheCentreForEveryOriginAndKind) {
    enum class Kind { CentredCard, CornerCard, OffCentreCard, Region, Terrain };
    struct Followed {
        const char* name;
        Kind kind;
    } followed[] = {{"card, centred origin", Kind::CentredCard},
                    {"card, origin at its corner", Kind::CornerCard},
                    {"card, origin at (5, 20)", Kind::OffCentreCard},
                    {"region", Kind::Region},
                    {"terrain", Kind::Terrain}};
    for (bool physics : {true, false}) {
        for (bool terrainFollows : {false, true}) {
            if (terrainFollows && !physics) continue;  // terrain needs the physics world
            for (const auto& f : followed) {
                if (f.kind == Kind::Terrain && !physics) continue;
                SCOPED_TRACE(std::string(f.name) + (terrainFollows ? " followed by a terrain" : " followed by a region") +
                             (physics ? ", physics" : ", simple physics"));
                physics ? physicsWorld() : simplePhysics();
                // The followed one's frame: top-left (300, 300), 32 x 32, centre (316, 316).
                Actor* other = nullptr;
                switch (f.kind) {
                    case Kind::CentredCard: other = &card(300, 300); break;
                    case Kind::CornerCard:
                        other = &card(300, 300);
                        // Only the origin moves, to the card's corner; the frame's centre, which
                        // the follower must find, stays at (316, 316).
                        other->setOriginPoint(0, 0);
                        break;
                    case Kind::OffCentreCard:
                        other = &card(300, 300);
                        other->setOriginPoint(5, 20);
                        break;
                    case Kind::Region: other = regions->createBoxRegion(300, 300, 32, 32); break;
                    case Kind::Terrain: other = regions->createBoxTerrainRegion(300, 300, 32, 32); break;
                }
                ASSERT_TRUE(other);
                // The follower's 40 x 20 differs from the target's 32 x 32 on purpose: lining up
                // corners instead of centres would give (320, 310) and fail. The casts give both
                // branches of the conditional the same type.
                Actor* follower = terrainFollows ? static_cast<Actor*>(regions->createBoxTerrainRegion(0, 0, 40, 20))
                                                 : static_cast<Actor*>(regions->createBoxRegion(0, 0, 40, 20));
                ASSERT_TRUE(follower);
                follower->follow(other);
                if (physics) {
                    EXPECT_NEAR(follower->body->GetPosition().x * 10, 316, 1e-3);
                    EXPECT_NEAR(follower->body->GetPosition().y * 10, 316, 1e-3);
                } else {
                    // Without a body the centre is worked out from the corner plus half the
                    // follower's size, 20 and 10.
                    EXPECT_EQ(follower->getX() + 20, 316);
                    EXPECT_EQ(follower->getY() + 10, 316);
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmora::testing
