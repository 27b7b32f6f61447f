// Regions and terrain reached by name, as a script reaches them: their own
// members and, through the base chain, every member of an actor.
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <vector>

#include "physics/RegionFixture.h"
#include "physics/RegionRecord.h"
#include "physics/Terrain.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

class RegionRecordTest : public RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        physicsWorld();
    }
    // A call by name with the arguments given, as a script makes it.
    static std::optional<Value> byName(Object& o, std::string_view name, std::vector<Value> args = {}) {
        return ClassRegistry::invoke(o, name, args);
    }
};

TEST_F(RegionRecordTest, ARegionAnswersByNameAsARegionAndAsAnActor) {
    Region& r = *regions->createBoxRegion(10, 20, 40, 40);
    ASSERT_EQ(ClassRegistry::of(r), &regionRecord());
    EXPECT_TRUE(regionRecord().isA(Actor::record()));

    // Its own fields and operations.
    EXPECT_EQ(ClassRegistry::getField(r, "regionWidth"), Value(40.0));
    EXPECT_EQ(ClassRegistry::getField(r, "originalHeight"), Value(40.0));
    EXPECT_EQ(ClassRegistry::getField(r, "isCircle"), Value(false));
    byName(r, "setRegionSize", {Value(100), Value(50)});
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.getHeight(), 50);
    EXPECT_EQ(*byName(r, "getX"), Value(10.0));  // the corner stays
    byName(r, "setRegionDiameter", {Value(30)});
    EXPECT_EQ(r.getWidth(), 30);
    EXPECT_EQ(r.getHeight(), 30);
    byName(r, "resetSize");
    EXPECT_EQ(*byName(r, "getWidth"), Value(40.0));  // the region's own width, through the actor's operation
    EXPECT_EQ(*byName(r, "getY"), Value(20.0));

    // The actor's members, found along the base chain.
    EXPECT_EQ(ClassRegistry::getField(r, "isRegion"), Value(true));
    EXPECT_EQ(ClassRegistry::getField(r, "ID"), Value(r.ID));
    EXPECT_EQ(*byName(r, "getGroupID"), Value(-2));
    ClassRegistry::setField(r, "killLeaveScreen", Value(true));
    EXPECT_TRUE(r.killLeaveScreen);
    byName(r, "setActorValue", {Value("seen"), Value(3)});
    EXPECT_EQ(r.getActorValue("seen"), Value(3));

    // Membership by name.
    Actor& a = card(15, 25);
    byName(r, "addActor", {Value::object(&a)});
    EXPECT_EQ(*byName(r, "containsActor", {Value::object(&a)}), Value(true));
    Value contained = *byName(r, "getContainedActors");
    ASSERT_TRUE(contained.asMap());
    EXPECT_EQ(contained.asMap()->get(Value(a.ID)).objectAs<Actor>(), &a);
    Value queued = ClassRegistry::getField(r, "justAdded");
    ASSERT_TRUE(queued.asList());
    ASSERT_EQ(queued.asList()->size(), 1u);
    EXPECT_EQ((*queued.asList())[0].objectAs<Actor>(), &a);
    byName(r, "removeActor", {Value::object(&a)});
    EXPECT_EQ(*byName(r, "containsActor", {Value::object(&a)}), Value(false));

    // Script conventions hold for the derived class too.
    EXPECT_TRUE(ClassRegistry::getField(r, "noSuchField").isNull());
    EXPECT_THROW(ClassRegistry::setField(r, "noSuchField", Value(1)), TextError);
    EXPECT_FALSE(byName(r, "noSuchMethod").has_value());
}

TEST_F(RegionRecordTest, ATerrainAnswersByNameAsATerrainAndAsAnActor) {
    b2PolygonShape box;
    box.SetAsBox(2, 1);
    auto t = Terrain::create(&engine, &world, 100, 100, {box}, 4, 0xff00ff);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(ClassRegistry::of(*t), &terrainRecord());
    EXPECT_EQ(*byName(*t, "getFillColor"), Value(0xff00ff));
    EXPECT_EQ(ClassRegistry::getField(*t, "regionWidth"), Value(40.0));
    EXPECT_EQ(ClassRegistry::getField(*t, "isTerrainRegion"), Value(true));
    EXPECT_EQ(*byName(*t, "getGroupID"), Value(4));
    EXPECT_EQ(*byName(*t, "getWidth"), Value(40.0));
    byName(*t, "setRegionSize", {Value(60), Value(20)});
    EXPECT_EQ(t->regionWidth, 60);
    byName(*t, "resetSize");
    EXPECT_EQ(t->regionWidth, 40);
    physics.destroyBody(t->body);
}

}  // namespace
}  // namespace velmora::testing
