// Collision events, contact points and projection records reached by name,
// as a collision listener written as a script reaches them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CollisionFixture.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/ActorType.h"
#include "support/TraceCapture.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using velmora::test::TraceCapture;

// Drives collision events, contact points and projection records through ClassRegistry's
// string-named calls and field access, then compares the outcome with the C++ members and pools
// behind them. Set-up adds the three record() calls to the base fixture's reset of the class-level
// state. The pools and the response table are shared by the whole class, so the tests that check
// exact pool counts depend on that reset and on the order of their own get and recycle steps.
class CollisionRecordTest : public CollisionFixture {
protected:
    // gtest calls just the most derived SetUp, so the base version has to be called here. It goes
    // first, so the statics are reset before the records are requested.
    void SetUp() override {
        CollisionFixture::SetUp();
        Collision::record();
        CollisionPoint::record();
        CollisionInfo::record();
    }
};

// An empty optional from invoke means the call did not go through. That fails the test with the
// method's name but does not stop it, and the caller goes on with a null Value. The braced
// arguments live until the end of the calling expression, so passing a pointer and a count into
// them is enough.
Value byName(Object& o, std::string_view name, std::initializer_list<Value> args = {}) {
    std::optional<Value> result = ClassRegistry::invoke(o, name, Args(args.begin(), args.size()));
    EXPECT_TRUE(result.has_value()) << name;
    return result.value_or(Value());
}

TEST_F(CollisionRecordTest, EveryFlagAndValueOfAnEventReadsAndWritesByName) {
    Collision e;
    ASSERT_EQ(ClassRegistry::of(e), &Collision::record());
    // Pairs each script name with its member pointer, so one loop can cover all the flags. A new
    // flag needs its own row here to be tested.
    const std::pair<const char*, bool Collision::*> flags[] = {
        {"thisFromTop", &Collision::thisFromTop},
        {"thisFromLeft", &Collision::thisFromLeft},
        {"thisFromBottom", &Collision::thisFromBottom},
        {"thisFromRight", &Collision::thisFromRight},
        {"thisCollidedWithActor", &Collision::thisCollidedWithActor},
        {"thisCollidedWithTile", &Collision::thisCollidedWithTile},
        {"thisCollidedWithSensor", &Collision::thisCollidedWithSensor},
        {"thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain},
        {"otherFromTop", &Collision::otherFromTop},
        {"otherFromLeft", &Collision::otherFromLeft},
        {"otherFromBottom", &Collision::otherFromBottom},
        {"otherFromRight", &Collision::otherFromRight},
        {"otherCollidedWithActor", &Collision::otherCollidedWithActor},
        {"otherCollidedWithTile", &Collision::otherCollidedWithTile},
        {"otherCollidedWithSensor", &Collision::otherCollidedWithSensor},
        {"otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain},
        {"useBounds", &Collision::useBounds},
        {"remove", &Collision::remove},
        {"solidCollision", &Collision::solidCollision},
    };
    for (const auto& [name, member] : flags) {
        // Each direction is checked against the C++ member: write by name and read directly, then
        // the reverse. A getter and setter that agreed with each other but used the wrong member
        // would still fail.
        ClassRegistry::setField(e, name, Value(true));
        EXPECT_TRUE(e.*member) << name;
        e.*member = false;
        EXPECT_EQ(ClassRegistry::getField(e, name), Value(false)) << name;
    }

    ClassRegistry::setField(e, "groupA", Value(4));
    ClassRegistry::setField(e, "groupB", Value(7));
    EXPECT_EQ(e.groupA, 4);
    EXPECT_EQ(ClassRegistry::getField(e, "groupB"), Value(7));
    ClassRegistry::setField(e, "bounds",
                            Value::map(ValueMap{{Value("x"), Value(1)}, {Value("y"), Value(2)},
                                                {Value("width"), Value(3)}, {Value("height"), Value(4)}}));
    EXPECT_EQ(e.bounds.y, 2);
    EXPECT_EQ(e.bounds.height, 4);
    // Bounds are written and read as a map of four keys. Numbers come back as doubles, so the
    // width written as 3 reads as 3.0.
    Value bounds = ClassRegistry::getField(e, "bounds");
    ASSERT_TRUE(bounds.asMap());
    EXPECT_EQ(bounds.asMap()->get(Value("width")), Value(3.0));
    // The actors are the scene's actors: a side that is not one reads null.
    TestActor notAnActor(0, 1, 1);
    e.thisActor = &notAnActor;
    EXPECT_TRUE(ClassRegistry::getField(e, "thisActor").isNull());
    // The C++ pointer is still set although it reads as null by name, so the nullptr check shows
    // that writing null really clears it.
    ClassRegistry::setField(e, "thisActor", Value());
    EXPECT_EQ(e.thisActor, nullptr);

    // Script conventions: an unknown field reads null, writing it is a text error.
    EXPECT_TRUE(ClassRegistry::getField(e, "noSuchField").isNull());
    EXPECT_THROW(ClassRegistry::setField(e, "noSuchField", Value(1)), TextError);
    // The class's tables are read-only by name.
    EXPECT_THROW(ClassRegistry::setField(e, "recycledCollisions", Value::list()), TextError);
}

TEST_F(CollisionRecordTest, SwitchDataClearAndLinksByName) {
    Collision a, b, c;
    a.thisFromTop = true;
    a.otherFromBottom = true;
    a.groupA = 4;
    b.bounds.setTo(9, 9, 9, 9);
    // The two sides swap: a's thisFromTop becomes b's otherFromTop, and a's otherFromBottom
    // becomes b's thisFromBottom. The call returns its target and links both events, but leaves
    // b's own bounds at 9.
    EXPECT_EQ(byName(a, "switchData", {Value::object(&b)}).objectAs<Collision>(), &b);
    EXPECT_TRUE(b.otherFromTop);
    EXPECT_TRUE(b.thisFromBottom);
    EXPECT_EQ(b.bounds.x, 9);
    EXPECT_EQ(ClassRegistry::getField(b, "linkedCollision").objectAs<Collision>(), &a);
    EXPECT_EQ(a.linkedCollision, &b);
    EXPECT_TRUE(byName(a, "switchData", {Value()}).isNull());

    // Writing a link links both ways; the former partner loses its link.
    ClassRegistry::setField(c, "linkedCollision", Value::object(&a));
    // The pair a-b has become c-a, so three links changed from one write.
    EXPECT_EQ(a.linkedCollision, &c);
    EXPECT_EQ(c.linkedCollision, &a);
    EXPECT_EQ(b.linkedCollision, nullptr);
    ClassRegistry::setField(a, "linkedCollision", Value());
    EXPECT_EQ(c.linkedCollision, nullptr);

    // clear keeps groupA and groupB.
    byName(a, "clear");
    EXPECT_FALSE(a.thisFromTop);
    EXPECT_EQ(a.groupA, 4);
}

TEST_F(CollisionRecordTest, WrittenPointsAreTheEventsOwnAndGoBackWithIt) {
    Collision* e = Collision::get();
    // Both points live on the stack, so the pool must never take them over.
    CollisionPoint mine(1, 2, 0, -1), other(5, 6, 1, 0);
    ClassRegistry::setField(*e, "points", Value::list({Value::object(&mine), Value::object(&other)}));
    ASSERT_EQ(e->points->size(), 2u);
    // The event lists copies from the pool, never the script's own points.
    EXPECT_NE((*e->points)[0], &mine);
    Value points = ClassRegistry::getField(*e, "points");
    ASSERT_TRUE(points.asList());
    ASSERT_EQ(points.asList()->size(), 2u);
    Object& first = *(*points.asList())[0].asObject();
    EXPECT_EQ(ClassRegistry::getField(first, "y"), Value(2.0));
    EXPECT_EQ(ClassRegistry::getField(first, "normalY"), Value(-1.0));
    // The list read by name refers to the event's live points. Writing 7 changes the event's copy,
    // while the script's own point keeps its x of 1.
    ClassRegistry::setField(first, "x", Value(7));
    EXPECT_EQ((*e->points)[0]->x, 7);
    EXPECT_EQ(mine.x, 1);

    // Fewer points: the first is overwritten in place, the rest go back to the pool.
    CollisionPoint* kept = (*e->points)[0];
    {
        TraceCapture trace;
        // The 3 is not a point, so it is traced and skipped, leaving one point in a list that had
        // two. The first slot takes the x of 5, and the second point makes the pool count 1.
        ClassRegistry::setField(*e, "points", Value::list({Value::object(&other), Value(3)}));
        EXPECT_TRUE(trace.contains("not a CollisionPoint"));
    }
    ASSERT_EQ(e->points->size(), 1u);
    EXPECT_EQ((*e->points)[0], kept);
    EXPECT_EQ(kept->x, 5);
    EXPECT_EQ(CollisionPoint::pooled(), 1u);

    // Recycling the event gives its points back (a linked partner sharing the list keeps them).
    Collision* partner = Collision::get();
    // switchData makes the partner share e's points. Recycling e therefore leaves the count at 1,
    // and recycling the partner raises it to 2.
    e->switchData(partner);
    Collision::recycle(e);
    EXPECT_EQ(CollisionPoint::pooled(), 1u);
    ASSERT_EQ(partner->points->size(), 1u);
    Collision::recycle(partner);
    EXPECT_EQ(CollisionPoint::pooled(), 2u);
}

TEST_F(CollisionRecordTest, PooledObjectsTakenByNameGoBackWhenTheScriptDropsThem) {
    Collision engineEvent;
    CollisionPoint enginePoint(0, 0, 0, 0);
    CollisionInfo engineInfo;
    // Seeds the event and projection record pools with one object each. The point pool stays
    // empty, so its later count of 1 can come just from the point freed by name.
    Collision::recycle(Collision::get());
    CollisionInfo::recycle(CollisionInfo::getCollisionInfo());
    ASSERT_EQ(Collision::pooled(), 1u);

    {
        // An event taken by name leaves the pool and is the script's.
        Value e = byName(engineEvent, "get");
        ASSERT_NE(e.objectAs<Collision>(), nullptr);
        // The count falls from 1 to 0, so get reused the seeded event.
        EXPECT_EQ(Collision::pooled(), 0u);
        EXPECT_TRUE(ClassRegistry::getField(engineEvent, "recycledCollisions").asList()->empty());
        // Recycled by name, it is cleared at once and pooled when dropped.
        e.objectAs<Collision>()->thisFromTop = true;
        byName(engineEvent, "recycle", {e});
        EXPECT_FALSE(e.objectAs<Collision>()->thisFromTop);
        EXPECT_EQ(Collision::pooled(), 0u);

        Value p = byName(enginePoint, "get", {Value(1), Value(2), Value(3), Value(4)});
        ASSERT_NE(p.objectAs<CollisionPoint>(), nullptr);
        EXPECT_EQ(p.objectAs<CollisionPoint>()->normalX, 3);
        // Freeing by name does not pool the point yet, because p still refers to it. Pooling it
        // now would let the next get hand out an object the script can still reach.
        byName(enginePoint, "free", {p});
        EXPECT_EQ(CollisionPoint::pooled(), 0u);

        // This record is never recycled by name; dropping the Value at the end of the scope is
        // enough to return it.
        Value info = byName(engineInfo, "getCollisionInfo");
        ASSERT_NE(info.objectAs<CollisionInfo>(), nullptr);
        EXPECT_EQ(CollisionInfo::pooled(), 0u);
    }
    // The handles are gone, so each pool holds exactly one object. The event recycled by name was
    // not pooled a second time when it was dropped.
    EXPECT_EQ(Collision::pooled(), 1u);
    EXPECT_EQ(CollisionPoint::pooled(), 1u);
    EXPECT_EQ(CollisionInfo::pooled(), 1u);
    EXPECT_EQ(ClassRegistry::getField(enginePoint, "freedCollisionPoints").asList()->size(), 1u);
    EXPECT_EQ(ClassRegistry::getField(engineInfo, "infoArray").asList()->size(), 1u);

    // What the engine holds (a listener's event, its points) is never pooled by name.
    TraceCapture trace;
    engineEvent.thisFromTop = true;
    // These objects are on the stack, so a pool that took them would keep pointers to dead
    // objects. The refusal comes before any clearing, which is why thisFromTop stays true.
    byName(engineEvent, "recycle", {Value::object(&engineEvent)});
    byName(enginePoint, "free", {Value::object(&enginePoint)});
    byName(engineInfo, "recycle", {Value::object(&engineInfo)});
    EXPECT_EQ(trace.count("refused for an object the engine holds"), 3);
    EXPECT_TRUE(engineEvent.thisFromTop);
    EXPECT_EQ(Collision::pooled(), 1u);
    EXPECT_EQ(CollisionPoint::pooled(), 1u);
    EXPECT_EQ(CollisionInfo::pooled(), 1u);
}

TEST_F(CollisionRecordTest, ResponsesByNameTakeTypesGroupsOrAnythingElse) {
    Collision e;
    ActorType crates(9, -1, "Crate", 4, 0, ActorType::BehaviorValues{}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true,
                     true, true);
    Group walls(7, "Walls");
    // The crate type counts as group 4 and the walls as group 7, so the response is stored for the
    // pair 4 and 7.
    byName(e, "addResponse", {Value::object(&crates), Value::object(&walls), Value("sensor")});
    // A text is neither a type nor a group, so it falls back to group -1 instead of failing.
    byName(e, "addResponse", {Value("a text"), Value::object(&walls), Value("solid")});
    ASSERT_NE(Collision::response(4, 7), nullptr);
    // The lookup works in either order of the two groups.
    EXPECT_EQ(*Collision::response(7, 4), "sensor");
    ASSERT_NE(Collision::response(-1, 7), nullptr);
    EXPECT_EQ(*Collision::response(7, -1), "solid");

    Value table = ClassRegistry::getField(e, "collisionResponses");
    ASSERT_TRUE(table.asMap());
    // By name the table is a map of maps: the first group selects the inner map, and the second
    // group selects the response.
    EXPECT_EQ(table.asMap()->get(Value(4)).asMap()->get(Value(7)), Value("sensor"));
    EXPECT_EQ(table.asMap()->get(Value(-1)).asMap()->get(Value(7)), Value("solid"));
    byName(e, "resetStatics");
    EXPECT_TRUE(ClassRegistry::getField(e, "collisionResponses").asMap()->size() == 0);
}

TEST_F(CollisionRecordTest, ProjectionRecordsAndPointsByName) {
    CollisionInfo info;
    ClassRegistry::setField(info, "max", Value(5));
    ClassRegistry::setField(info, "min", Value(-2));
    ClassRegistry::setField(info, "solidCollision", Value(false));
    EXPECT_EQ(info.max, 5);
    EXPECT_EQ(ClassRegistry::getField(info, "min"), Value(-2.0));
    // Reset puts both ends of the range at 0 but turns solidCollision back on, so true is the
    // default rather than false.
    byName(info, "reset");
    EXPECT_EQ(info.max, 0);
    EXPECT_EQ(info.min, 0);
    EXPECT_TRUE(info.solidCollision);

    // A point made by name has the four values, each writable.
    std::unique_ptr<Object> made = ClassRegistry::create("CollisionPoint", std::vector<Value>{Value(1), Value(2), Value(3), Value(4)});
    // create returns a plain Object pointer. This fatal check stops the test before the unchecked
    // static_cast below if the type is wrong.
    ASSERT_NE(dynamic_cast<CollisionPoint*>(made.get()), nullptr);
    EXPECT_EQ(ClassRegistry::getField(*made, "normalY"), Value(4.0));
    ClassRegistry::setField(*made, "normalX", Value(-1));
    EXPECT_EQ(static_cast<CollisionPoint&>(*made).normalX, -1);
}

}  // namespace
}  // namespace velmora::testing
