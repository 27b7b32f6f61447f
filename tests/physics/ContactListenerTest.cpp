#include "physics/ContactListener.h"

#include <box2d/b2_contact.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "physics/PhysicsFixture.h"
#include "physics/RegionRegistry.h"

namespace velmora::testing {
namespace {

class ContactListenerTest : public PhysicsFixture {};

// Records what a listener saw of each event it was handed.
struct Seen {
    int points = 0;
    bool zeroX = false;
    bool thisActor = false, thisSensor = false, otherSensor = false;
    bool fromBottom = false;
};

void listen(Actor& a, std::vector<Seen>& seen) {
    a.collisionListeners.add([&seen](Collision* e, ListenerList<Collision*>&) {
        Seen s;
        s.points = static_cast<int>(e->points->size());
        for (CollisionPoint* p : *e->points) s.zeroX = s.zeroX || p->x == 0;
        s.thisActor = e->thisCollidedWithActor;
        s.thisSensor = e->thisCollidedWithSensor;
        s.otherSensor = e->otherCollidedWithSensor;
        s.fromBottom = e->thisFromBottom;
        seen.push_back(s);
    });
    a.collisionListenerCount = 1;
}

TEST_F(ContactListenerTest, ContactsAreNumberedOnBeginAndEndedOnce) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, 0, 100, "wide");
    Actor& a = actor(crate, 50, 69);
    Actor& b = actor(crate, 150, 69);
    step();
    ASSERT_EQ(a.contactCount, 1);
    ASSERT_EQ(b.contactCount, 1);
    ASSERT_EQ(floor.contactCount, 2);
    const int ka = a.contacts.begin()->first, kb = b.contacts.begin()->first;
    EXPECT_EQ(std::abs(ka - kb), 1);  // consecutive numbers in one step
    EXPECT_EQ(world().numberedContacts(), 2u);

    // The engine ends a contact, and ends it again; then Box2D ends it itself
    // when the body leaves the simulation: both sides drop it exactly once.
    b2Contact* c = a.contacts.begin()->second;
    world().listener().EndContact(c);
    world().listener().EndContact(c);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_EQ(floor.contactCount, 1);
    a.body->SetEnabled(false);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_EQ(floor.contactCount, 1);
    EXPECT_EQ(world().numberedContacts(), 1u);

    // A contact that begins again gets a new number.
    a.body->SetEnabled(true);
    step();
    ASSERT_EQ(a.contactCount, 1);
    EXPECT_GT(a.contacts.begin()->first, std::max(ka, kb));
}

TEST_F(ContactListenerTest, KeysStayValidPastTheLargestInt) {
    const int saved = ContactListener::KEY_LOCK;
    const int largest = std::numeric_limits<int>::max();
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, 0, 100, "wide");
    ContactListener::KEY_LOCK = largest - 1;
    std::vector<Actor*> crates = {&actor(crate, 50, 69), &actor(crate, 150, 69), &actor(crate, 250, 69)};
    step();
    std::set<int> keys;
    for (Actor* c : crates) {
        ASSERT_EQ(c->contactCount, 1);
        keys.insert(c->contacts.begin()->first);
    }
    EXPECT_EQ(keys, (std::set<int>{0, largest - 1, largest}));
    EXPECT_EQ(floor.contactCount, 3);

    // Numbering again from a key that is still open skips it.
    ContactListener::KEY_LOCK = 0;
    crates.push_back(&actor(crate, 350, 69));
    step();
    ASSERT_EQ(crates.back()->contactCount, 1);
    EXPECT_EQ(crates.back()->contacts.begin()->first, 1);
    EXPECT_EQ(floor.contactCount, 4);

    // Every contact ends: nothing stays filed.
    for (Actor* c : crates) c->setXY(c->getX(), 20);
    step();
    for (Actor* c : crates) {
        EXPECT_EQ(c->contactCount, 0);
        EXPECT_TRUE(c->contacts.empty());
        EXPECT_TRUE(c->collisions.empty());
    }
    EXPECT_EQ(floor.contactCount, 0);
    EXPECT_TRUE(floor.contacts.empty());
    EXPECT_EQ(world().numberedContacts(), 0u);
    ContactListener::KEY_LOCK = saved;
}

TEST_F(ContactListenerTest, ContactsThatNeverTouchedEndWithoutEffect) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    Actor& b = actor(crate, 133, 100);  // boxes 1 px apart: their fat boxes overlap, the shapes do not
    step();
    EXPECT_EQ(a.contactCount, 0);
    ASSERT_NE(a.body->GetContactList(), nullptr);  // Box2D holds a contact that never began
    world().listener().EndContact(a.body->GetContactList()->contact);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_EQ(b.contactCount, 0);
}

TEST_F(ContactListenerTest, PointsAreTakenByCountAndKindFlagsSetForSensorsToo) {
    world().world().SetGravity(b2Vec2(0, 0));
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, -200, 100, "wide");
    Actor& a = actor(crate, -16, 69, "ball");  // centred on x = 0: its contact point lies at x = 0
    Actor& s = actor(crate, 100, 69, "sensor");
    std::vector<Seen> seenA, seenS, seenFloor;
    listen(a, seenA);
    listen(s, seenS);
    listen(floor, seenFloor);
    step();

    ASSERT_EQ(seenA.size(), 1u);
    EXPECT_EQ(seenA[0].points, 1);
    EXPECT_TRUE(seenA[0].zeroX);
    EXPECT_TRUE(seenA[0].thisActor);
    EXPECT_TRUE(seenA[0].fromBottom);
    EXPECT_FALSE(seenA[0].thisSensor);

    ASSERT_EQ(seenS.size(), 1u);
    EXPECT_EQ(seenS[0].points, 0);
    EXPECT_TRUE(seenS[0].thisActor);     // kind flags are set for sensor contacts as well
    EXPECT_TRUE(seenS[0].otherSensor);   // the floor met a sensor
    EXPECT_FALSE(seenS[0].fromBottom);   // no points, no side flags

    ASSERT_EQ(seenFloor.size(), 2u);
    int sensorEvents = 0;
    for (const Seen& f : seenFloor) sensorEvents += f.thisSensor;
    EXPECT_EQ(sensorEvents, 1);  // "collided with a sensor" is true for the floor's event with it
}

TEST_F(ContactListenerTest, EventsLastWhileTheContactLastsAndFreeTheirPoints) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    actor(ground, 0, 100, "wide");
    Actor& a = actor(crate, 50, 69);
    std::vector<Seen> seen;
    listen(a, seen);
    step(3);
    EXPECT_EQ(seen.size(), 3u);  // the same event again at every step
    ASSERT_EQ(a.collisions.size(), 1u);
    const std::size_t pooledBefore = CollisionPoint::pooled();
    a.setXY(50, -500);  // lifted away: the contact ends at the next step
    step();
    EXPECT_TRUE(a.collisions.empty());
    EXPECT_EQ(a.collisionsCount, 0);
    EXPECT_EQ(CollisionPoint::pooled(), pooledBefore + 2);
}

TEST_F(ContactListenerTest, SensorResponseLetsBodiesPassButKeepsTheContact) {
    world().world().SetGravity(b2Vec2(0, 0));
    ActorType& left = type(10, 4);
    ActorType& right = type(12, 5);
    Collision::addResponse(4, 5, "sensor");
    Actor& a = actor(left, 100, 100);
    Actor& b = actor(right, 120, 100);  // deep overlap
    a.setXVelocity(5);
    std::vector<Seen> seen;
    listen(a, seen);
    step(5);
    EXPECT_EQ(a.contactCount, 1);
    EXPECT_FALSE(seen.empty());
    EXPECT_GT(a.getX(), 100);  // it moved on into b, not pushed back
    EXPECT_NEAR(b.getXVelocity(), 0, 1e-6);
    ASSERT_EQ(a.collisions.size(), 1u);
    EXPECT_FALSE(a.collisions.begin()->second->solidCollision);
}

// ---------------------------------------------------------------- regions

class RegionContactTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        world().world().SetGravity(b2Vec2(0, 0));
        boundsAround(0, 0, 2000, 2000);
        regions = std::make_unique<RegionRegistry>(engine, registry.get());
        regions->world = &world().world();
    }
    void TearDown() override {
        regions.reset();
        PhysicsFixture::TearDown();
    }

    // A box region that records "enter <ID>" and "exit <ID>".
    Region& region(double x, double y, double w, double h) {
        Region& r = *regions->createBoxRegion(x, y, w, h);
        r.whenActorEntersListeners.add(
            [this](ActorBase* a, auto&) { calls.push_back("enter " + std::to_string(static_cast<Actor*>(a)->ID)); });
        r.whenActorExitsListeners.add(
            [this](ActorBase* a, auto&) { calls.push_back("exit " + std::to_string(static_cast<Actor*>(a)->ID)); });
        return r;
    }
    // The world steps without the region update, then the update once.
    void stepWorld(int n = 1) {
        for (int i = 0; i < n; ++i) world().step();
    }
    std::vector<std::string> reported() {
        regions->updateRegions(10);
        return std::exchange(calls, {});
    }

    std::unique_ptr<RegionRegistry> regions;
    std::vector<std::string> calls;
};

TEST_F(RegionContactTest, EnteringAndLeavingWithinOneStepReportsEnterThenExit) {
    Region& r = region(100, 100, 100, 100);
    Actor& a = actor(type(10, 3), 134, 134);
    const std::string id = std::to_string(a.ID);
    stepWorld(2);
    EXPECT_TRUE(r.containsActor(&a));
    a.setXY(1000, 1000);
    stepWorld();
    EXPECT_FALSE(r.containsActor(&a));
    EXPECT_EQ(reported(), (std::vector<std::string>{"enter " + id, "exit " + id}));
    EXPECT_TRUE(a.regionContacts.empty());
    EXPECT_EQ(a.contactCount, 0);  // a region entry is not an ordinary contact
    // Nothing more: an exit is never told twice, nor without an entry.
    stepWorld();
    EXPECT_TRUE(reported().empty());
}

TEST_F(RegionContactTest, TwoFixturesEnterOnceAndLeaveWithTheLast) {
    Region& r = region(100, 100, 40, 100);  // x from 100 to 140
    Actor& a = actor(type(10, 3), 100, 134, "pair");  // fixtures 100..116 and 116..132
    const std::string id = std::to_string(a.ID);
    stepWorld(2);
    EXPECT_EQ(a.regionContacts.size(), 2u);
    EXPECT_EQ(reported(), (std::vector<std::string>{"enter " + id}));

    a.setXY(130, 134);  // the right fixture leaves, the left stays
    stepWorld(2);
    EXPECT_EQ(a.regionContacts.size(), 1u);
    EXPECT_TRUE(r.containsActor(&a));
    EXPECT_TRUE(reported().empty());

    a.setXY(400, 134);
    stepWorld(2);
    EXPECT_FALSE(r.containsActor(&a));
    EXPECT_EQ(reported(), (std::vector<std::string>{"exit " + id}));
}

TEST_F(RegionContactTest, RecycledActorInsideIsReportedLeaving) {
    Region& r = region(100, 100, 100, 100);
    Actor& a = actor(type(10, 3), 120, 134, "pair");
    const std::string id = std::to_string(a.ID);
    stepWorld(2);
    EXPECT_EQ(reported(), (std::vector<std::string>{"enter " + id}));
    registry->recycleActor(&a);
    EXPECT_FALSE(r.containsActor(&a));
    EXPECT_EQ(reported(), (std::vector<std::string>{"exit " + id}));
    // The retired body stays out of the world's contacts, even inside the region.
    stepWorld(3);
    EXPECT_TRUE(reported().empty());
    EXPECT_TRUE(a.regionContacts.empty());
}

TEST_F(RegionContactTest, RegionFarOffScreenSeesActorsThatAlwaysSimulate) {
    Region& r = region(1500, 1500, 100, 100);
    boundsAround(0, 0, 640, 480);
    Actor& a = actor(type(10, 3), 1534, 1534);
    a.makeAlwaysSimulate();
    stepWorld(2);
    EXPECT_TRUE(r.body->IsEnabled());
    EXPECT_TRUE(r.containsActor(&a));
}

}  // namespace
}  // namespace velmora::testing
