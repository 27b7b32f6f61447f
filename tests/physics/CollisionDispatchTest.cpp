#include "physics/CollisionDispatch.h"

#include <string>

#include "physics/PhysicsFixture.h"

namespace velmora::testing {
namespace {

class CollisionDispatchTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        world().world().SetGravity(b2Vec2(0, 0));
    }

    // Adds a listener to the engine's table under (outer, inner).
    void onEngine(int outer, int inner, std::function<void(Collision*)> f) {
        engine.collisionListeners[outer].at(inner).add(
            [f = std::move(f)](Collision* e, ListenerList<Collision*>&) { f(e); });
    }
};

TEST_F(CollisionDispatchTest, SameTypePairIsReportedOncePerStep) {
    ActorType& five = type(5, 3);
    actor(five, 100, 100);
    actor(five, 131, 100);  // 1 px overlap: both actors hold the contact
    int count = 0;
    onEngine(5, 5, [&](Collision*) { ++count; });
    step(3);
    EXPECT_EQ(count, 3);
}

TEST_F(CollisionDispatchTest, OtherTypeGetsAnUnlinkedScratchViewWithItsOwnPoints) {
    ActorType& five = type(5, 3);
    ActorType& seven = type(7, 3);
    Actor& a = actor(five, 100, 100);
    Actor& b = actor(seven, 131, 100);
    int fiveSeven = 0, sevenFive = 0;
    const void* pointsOf57 = nullptr;
    std::size_t count57 = 0, count75 = 0;
    bool scratch = false;
    onEngine(5, 7, [&](Collision* e) {
        ++fiveSeven;
        EXPECT_EQ(e->thisActor, &a);
        EXPECT_EQ(e->otherActor, &b);
        pointsOf57 = e->points.get();
        count57 = e->points->size();
    });
    onEngine(7, 5, [&](Collision* e) {
        ++sevenFive;
        EXPECT_EQ(e->thisActor, &b);
        EXPECT_EQ(e->otherActor, &a);
        EXPECT_EQ(e->linkedCollision, nullptr);
        EXPECT_NE(e->points.get(), pointsOf57);
        count75 = e->points->size();
        bool stored = false;
        for (auto& [k, ev] : b.collisions) stored = stored || ev == e;
        for (auto& [k, ev] : a.collisions) stored = stored || ev == e;
        scratch = !stored;
    });
    const std::size_t pooled = Collision::pooled();
    step(2);
    EXPECT_EQ(fiveSeven, 2);
    EXPECT_EQ(sevenFive, 2);
    EXPECT_EQ(count57, count75);
    EXPECT_GT(count57, 0u);
    EXPECT_TRUE(scratch);
    for (auto& [k, ev] : a.collisions) EXPECT_EQ(ev->linkedCollision, nullptr);
    // The scratch view went back to the pool.
    EXPECT_GE(Collision::pooled(), pooled > 0 ? pooled - 2 + 1 : 1u);
}

TEST_F(CollisionDispatchTest, TwoFixturesMakeTwoOwnEventsButOneEngineReport) {
    ActorType& five = type(5, 3);
    ActorType& ground = type(11, 2, b2_staticBody);
    Actor& p = actor(five, 100, 69, "pair");
    actor(ground, 0, 100, "wide");
    int own = 0, byType = 0, byGroup = 0;
    p.collisionListeners.add([&](Collision*, ListenerList<Collision*>&) { ++own; });
    p.collisionListenerCount = 1;
    onEngine(5, 11, [&](Collision*) { ++byType; });
    onEngine(Engine::GROUP_OFFSET + 3, Engine::GROUP_OFFSET + 2, [&](Collision*) { ++byGroup; });
    step(2);
    EXPECT_EQ(p.contactCount, 2);
    EXPECT_EQ(own, 4);
    EXPECT_EQ(byType, 2);
    EXPECT_EQ(byGroup, 2);
}

TEST_F(CollisionDispatchTest, PairsAreKeyedByObjectNotByID) {
    ActorType& five = type(5, 3);
    Actor& a = actor(five, 100, 100);
    Actor& b = actor(five, 131, 100);
    Actor& c = actor(five, 300, 100);
    Actor& d = actor(five, 331, 100);
    // Actors, regions and terrain draw IDs from separate counters: equal IDs happen.
    c.ID = a.ID;
    d.ID = b.ID;
    int count = 0;
    onEngine(5, 5, [&](Collision*) { ++count; });
    step();
    EXPECT_EQ(count, 2);
}

TEST_F(CollisionDispatchTest, ListenerThatRecyclesItsOwnActorDuringDelivery) {
    ActorType& five = type(5, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    world().world().SetGravity(b2Vec2(0, 10));
    Actor& a = actor(five, 100, 69, "pair");
    Actor& floor = actor(ground, 0, 100, "wide");
    int own = 0, engineReports = 0;
    a.collisionListeners.add([&](Collision* e, ListenerList<Collision*>&) {
        ++own;
        EXPECT_EQ(e->thisActor, &a);
        registry->recycleActor(&a);
    });
    a.collisionListenerCount = 1;
    onEngine(5, 11, [&](Collision*) { ++engineReports; });
    step();
    EXPECT_TRUE(a.recycled);
    EXPECT_EQ(own, 1);  // the second fixture's event went with the contact
    EXPECT_EQ(engineReports, 1);  // the engine's listeners still hear the hit
    EXPECT_TRUE(a.contacts.empty());
    EXPECT_TRUE(a.collisions.empty());
    EXPECT_EQ(floor.contactCount, 0);
    EXPECT_FALSE(a.body->IsEnabled());
    step(3);  // the retired body stays out of the world, whatever the bounds say
    EXPECT_FALSE(a.body->IsEnabled());
    EXPECT_EQ(floor.contactCount, 0);

    // Revived, it takes part again.
    Actor* again = registry->getRecycledActorOfType(&five, 100, 69, 0);
    ASSERT_EQ(again, &a);
    EXPECT_TRUE(a.body->IsEnabled());
}

// Each look-up of the dispatch is made at its own step: a listener that
// runs earlier in the dispatch (the actor's own, the type listener, the
// group listener) and registers a listener for a later look-up of the same
// collision has it heard in that very dispatch; one for an earlier look-up
// is not.
TEST_F(CollisionDispatchTest, ListenersAddedMidDispatchRunAtTheirOwnLookUp) {
    enum class By { Own, Type, Group };
    struct Later {
        const char* name;
        int outer, inner;
    } laters[] = {{"(7, 5)", 7, 5},
                  {"(group 0, group 2)", Engine::GROUP_OFFSET, Engine::GROUP_OFFSET + 2},
                  {"(group 2, group 0)", Engine::GROUP_OFFSET + 2, Engine::GROUP_OFFSET}};
    for (By by : {By::Own, By::Type, By::Group}) {
        for (const Later& later : laters) {
            if (by == By::Group && later.outer == Engine::GROUP_OFFSET) continue;  // registered by itself
            SCOPED_TRACE(std::string(later.name) + " registered by the " +
                         (by == By::Own ? "actor's own listener" : by == By::Type ? "(5, 7) listener" : "(group 0, group 2) listener"));
            ActorType& bulletType = type(5, 0);
            ActorType& enemyType = type(7, 2);
            Actor& bullet = actor(bulletType, 100, 100);
            Actor& enemy = actor(enemyType, 131, 100);
            enemy.pause();  // the bullet reports
            int heard = 0;
            bool registered = false;
            auto registerLater = [&] {
                if (registered) return;
                registered = true;
                onEngine(later.outer, later.inner, [&](Collision*) { ++heard; });
            };
            if (by == By::Own) {
                bullet.collisionListeners.add([&](Collision*, ListenerList<Collision*>&) { registerLater(); });
                bullet.collisionListenerCount = 1;
            }
            onEngine(5, 7, [&](Collision*) {
                if (by == By::Type) registerLater();
            });
            onEngine(Engine::GROUP_OFFSET, Engine::GROUP_OFFSET + 2, [&](Collision*) {
                if (by == By::Group) registerLater();
            });
            step();
            EXPECT_TRUE(registered);
            // The type look-ups come before the group ones: a type listener
            // registered by a group listener is after its own step.
            EXPECT_EQ(heard, by == By::Group && later.outer == 7 ? 0 : 1);
            engine.collisionListeners.clear();
            registry->removeActor(&bullet);
            registry->removeActor(&enemy);
            step();
        }
    }
}

// A bullet (type 5, group 0) hits an enemy (type 7, group 2); the bullet's
// own listener takes it out of the scene (or not). Whatever it does, the
// engine's type and group listeners hear the hit once each, both ways round,
// whichever actor reports first.
TEST_F(CollisionDispatchTest, AnOwnListenerRemovingItsActorKeepsTheEngineReport) {
    enum class Own { Recycles, Removes, Dies, Nothing };
    for (Own own : {Own::Recycles, Own::Removes, Own::Dies, Own::Nothing}) {
        for (bool onlyBullet : {true, false}) {
            SCOPED_TRACE(std::to_string(int(own)) + (onlyBullet ? " the bullet alone reports" : " both report"));
            ActorType& bulletType = type(5, 0);
            ActorType& enemyType = type(7, 2);
            Actor& bullet = actor(bulletType, 100, 100);
            Actor& enemy = actor(enemyType, 131, 100);
            if (onlyBullet) enemy.pause();
            int heard = 0;
            bullet.collisionListeners.add([&](Collision*, ListenerList<Collision*>&) {
                ++heard;
                if (own == Own::Recycles) registry->recycleActor(&bullet);
                if (own == Own::Removes) registry->removeActor(&bullet);
                if (own == Own::Dies) bullet.die();
            });
            bullet.collisionListenerCount = 1;
            int fiveSeven = 0, sevenFive = 0, zeroTwo = 0, twoZero = 0;
            onEngine(5, 7, [&](Collision* e) {
                ++fiveSeven;
                EXPECT_EQ(e->thisActor, &bullet);
            });
            onEngine(7, 5, [&](Collision* e) {
                ++sevenFive;
                EXPECT_EQ(e->thisActor, &enemy);
            });
            onEngine(Engine::GROUP_OFFSET, Engine::GROUP_OFFSET + 2, [&](Collision*) { ++zeroTwo; });
            onEngine(Engine::GROUP_OFFSET + 2, Engine::GROUP_OFFSET, [&](Collision*) { ++twoZero; });
            step();
            EXPECT_EQ(heard, 1);
            EXPECT_EQ(fiveSeven, 1);
            EXPECT_EQ(sevenFive, 1);
            EXPECT_EQ(zeroTwo, 1);
            EXPECT_EQ(twoZero, 1);
            engine.collisionListeners.clear();
            if (own != Own::Removes) registry->removeActor(&bullet);
            registry->removeActor(&enemy);
            step();
        }
    }
}

// A bullet (type 5, group 0) hits an enemy (type 7, group 2) and a type
// listener recycles the bullet: the group listeners still hear of the hit,
// once each, whichever of the two actors reports it.
TEST_F(CollisionDispatchTest, GroupListenersRunAfterATypeListenerRecyclesTheActor) {
    for (bool bulletReports : {true, false}) {
        SCOPED_TRACE(bulletReports ? "the bullet reports" : "the enemy reports");
        ActorType& bulletType = type(5, 0);
        ActorType& enemyType = type(7, 2);
        Actor& bullet = actor(bulletType, 100, 100);
        Actor& enemy = actor(enemyType, 131, 100);
        (bulletReports ? enemy : bullet).pause();  // only the other one reports
        int hits = 0, zeroTwo = 0, twoZero = 0;
        onEngine(5, 7, [&](Collision* e) {
            ++hits;
            registry->recycleActor(static_cast<Actor*>(e->thisActor));
        });
        onEngine(Engine::GROUP_OFFSET, Engine::GROUP_OFFSET + 2, [&](Collision* e) {
            ++zeroTwo;
            EXPECT_EQ(e->thisActor, &bullet);
        });
        onEngine(Engine::GROUP_OFFSET + 2, Engine::GROUP_OFFSET, [&](Collision* e) {
            ++twoZero;
            EXPECT_EQ(e->thisActor, &enemy);
        });
        step();
        EXPECT_TRUE(bullet.recycled);
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(zeroTwo, 1);
        EXPECT_EQ(twoZero, 1);
        engine.collisionListeners.clear();
        registry->recycleActor(&enemy);
        step();
    }
}

TEST_F(CollisionDispatchTest, TerrainReportingSkipsItsOwnTypeList) {
    ActorType& five = type(5, 3);
    Actor& a = actor(five, 100, 100);
    Actor& t = actor(five, 131, 100);
    t.typeID = -1;
    t.isTerrainRegion = true;
    a.pause();  // only the terrain reports
    int terrainFirst = 0, actorFirst = 0;
    onEngine(-1, 5, [&](Collision*) { ++terrainFirst; });
    onEngine(5, -1, [&](Collision* e) {
        ++actorFirst;
        EXPECT_EQ(e->thisActor, &a);
        EXPECT_TRUE(e->thisCollidedWithTerrain);
    });
    step();
    EXPECT_EQ(terrainFirst, 0);
    EXPECT_EQ(actorFirst, 1);
}

TEST_F(CollisionDispatchTest, AContactEndedByAListenerLeavesTheEventWhole) {
    ActorType& five = type(5, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    world().world().SetGravity(b2Vec2(0, 10));
    Actor& crate = actor(five, 100, 69);
    Actor& floor = actor(ground, 0, 100, "wide");
    step();
    ASSERT_EQ(crate.contactCount, 1);

    struct Seen {
        const CollisionActor* thisActor;
        const CollisionActor* otherActor;
        bool fromBottom;
    };
    std::vector<Seen> own, byType;
    // The first listener switches to an animation with other shapes: the
    // body is refitted and its contact ends.
    crate.collisionListeners.add([&](Collision* e, ListenerList<Collision*>&) {
        own.push_back({e->thisActor, e->otherActor, e->thisFromBottom});
        crate.switchAnimation(crate.getAnimation() == "idle" ? "pair" : "idle");
    });
    crate.collisionListeners.add([&](Collision* e, ListenerList<Collision*>&) {
        own.push_back({e->thisActor, e->otherActor, e->thisFromBottom});
    });
    crate.collisionListenerCount = 2;
    // The same in one list of the engine's: the first ends the contact.
    onEngine(5, 11, [&](Collision* e) {
        byType.push_back({e->thisActor, e->otherActor, e->thisFromBottom});
        crate.switchAnimation(crate.getAnimation() == "idle" ? "pair" : "idle");
    });
    onEngine(5, 11, [&](Collision* e) { byType.push_back({e->thisActor, e->otherActor, e->thisFromBottom}); });
    step();
    ASSERT_EQ(own.size(), 2u);
    for (const Seen& s : own) {
        EXPECT_EQ(s.thisActor, &crate);
        EXPECT_EQ(s.otherActor, &floor);
        EXPECT_TRUE(s.fromBottom);
    }
    ASSERT_EQ(byType.size(), 2u);
    for (const Seen& s : byType) {
        EXPECT_EQ(s.thisActor, &crate);
        EXPECT_EQ(s.otherActor, &floor);
        EXPECT_TRUE(s.fromBottom);
    }
    EXPECT_TRUE(crate.collisions.empty());
    EXPECT_EQ(floor.contactCount, 0);
}

}  // namespace
}  // namespace velmora::testing
