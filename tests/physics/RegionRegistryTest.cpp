/*
 * Checks how regions and terrains get their IDs, positions, groups and bodies, and how the
 * registry lets go of them again. A test first chooses a Box2D world or simple physics, because
 * that choice decides whether a region gets a body or only a mask. It then loads definitions or
 * creates regions as a script would, and reads the result back through the registry, the world or
 * the group list. Definitions mix two scales: a region's corner is in pixels, while polygons and a
 * terrain's corner are in physics units of ten pixels.
 */
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <climits>

#include "models/actor/Group.h"
#include "physics/RegionFixture.h"

namespace velmora::testing {
namespace {

class RegionRegistryTest : public RegionFixture {};

RegionDef boxDef(int id, double x, double y, double w, double h) {
    RegionDef d;
    d.ID = id;
    d.name = "R" + std::to_string(id);
    d.x = x;
    d.y = y;
    b2PolygonShape box;
    // SetAsBox takes half extents in physics units, so a size in pixels is divided by 2 * 10: a
    // width of 40 becomes 2.
    box.SetAsBox(static_cast<float>(w / 20), static_cast<float>(h / 20));
    d.shapes.emplace_back(box);
    d.simpleBounds = platform::display::Rectangle(0, 0, w, h);
    return d;
}

TEST_F(RegionRegistryTest, ScriptRegionsNumberAfterTheLargestID) {
    physicsWorld();
    regions->loadRegions({{0, boxDef(0, 0, 0, 10, 10)}, {5, boxDef(5, 50, 50, 10, 10)}});
    // The largest ID is 5, so the next is 6; the gap from 1 to 4 is not filled.
    EXPECT_EQ(regions->createBoxRegion(0, 0, 10, 10)->ID, 6);
    EXPECT_EQ(regions->createBoxRegion(0, 0, 10, 10)->ID, 7);
    // With 7 gone the largest ID is 6 again, so 7 can be given out a second time. Removing 0 below
    // changes nothing, as it is not the largest.
    regions->removeRegion(7);
    EXPECT_EQ(regions->nextRegionID(), 7);
    regions->removeRegion(0);
    EXPECT_EQ(regions->nextRegionID(), 7);
    regions->removeRegion(42);  // names nothing
    EXPECT_EQ(regions->getRegion(0), nullptr);
    EXPECT_EQ(regions->getRegion(5)->getName(), "R5");
}

// A scene's data may give a region or terrain any Int ID: past the top of
// the range, a script's new one gets the smallest free ID from 0.
TEST_F(RegionRegistryTest, ScriptRegionsAfterTheTopOfTheIntRangeTakeTheSmallestFreeID) {
    physicsWorld();
    regions->loadRegions({{0, boxDef(0, 0, 0, 10, 10)}, {INT_MAX, boxDef(INT_MAX, 50, 50, 10, 10)}});
    // INT_MAX has no successor in an int. The search from 0 finds 0 taken and gives 1.
    EXPECT_EQ(regions->createBoxRegion(0, 0, 10, 10)->ID, 1);
    EXPECT_EQ(regions->nextRegionID(), 2);
    TerrainDef t;
    t.ID = INT_MAX;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    t.shapes.emplace_back(box);
    regions->loadTerrainRegions({{INT_MAX, t}});
    // Terrains are numbered apart from regions: 0 is free here although a region already holds it.
    EXPECT_EQ(regions->createBoxTerrainRegion(0, 0, 10, 10)->ID, 0);
    EXPECT_EQ(regions->nextTerrainRegionID(), 1);
    EXPECT_EQ(regions->getRegion(INT_MAX)->ID, INT_MAX);
    EXPECT_EQ(regions->getTerrainRegion(INT_MAX)->ID, INT_MAX);
}

TEST_F(RegionRegistryTest, SceneRegionsAreCentredOnTheirBoxWithPhysics) {
    physicsWorld();
    regions->loadRegions({{3, boxDef(3, 100, 50, 40, 20)}});
    Region* r = regions->getRegion(3);
    ASSERT_NE(r, nullptr);
    // The definition gives the corner and the body sits at the centre: 100 + 40 / 2 = 120 and 50 +
    // 20 / 2 = 60, with body units times 10 giving pixels.
    EXPECT_NEAR(r->body->GetPosition().x * 10, 120, 1e-4);
    EXPECT_NEAR(r->body->GetPosition().y * 10, 60, 1e-4);
    EXPECT_EQ(Value::object(r), engine.getRegion(3));
}

TEST_F(RegionRegistryTest, SimplePhysicsBoxRegionIsARectangleInTheRegionsGroup) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 50, 40, 20);
    EXPECT_EQ(r.body, nullptr);
    ASSERT_TRUE(r.simpleBounds.has_value());
    // The bounds are local to the region and start at (0, 0); its place in the scene comes from
    // getX and getY.
    EXPECT_EQ(*r.simpleBounds, platform::display::Rectangle(0, 0, 40, 20));
    EXPECT_EQ(r.getX(), 100);
    EXPECT_EQ(r.getY(), 50);
    Group* g = registry->getGroup(CollisionActor::REGION_GROUP);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->list, std::vector<Actor*>{&r});
    EXPECT_FALSE(r.shape()->solid);
    EXPECT_EQ(r.shape()->groupID, CollisionActor::REGION_GROUP);

    regions->removeRegion(r.ID);
    EXPECT_TRUE(g->list.empty());  // no group keeps a region that is gone
}

TEST_F(RegionRegistryTest, IsInRegionNeedsARegisteredRegion) {
    simplePhysics();
    TraceRecorder trace;
    Actor& a = card(110, 110);
    EXPECT_FALSE(regions->isInRegion(&a, nullptr));
    EXPECT_TRUE(trace.contains("Region does not exist."));
    Region& r = *regions->createBoxRegion(100, 100, 40, 40);
    r.addActor(&a);
    EXPECT_TRUE(regions->isInRegion(&a, &r));
}

TEST_F(RegionRegistryTest, AListenerMayRemoveItsOwnRegionDuringTheUpdate) {
    simplePhysics();
    Region& r = *regions->createBoxRegion(100, 100, 40, 40);
    Region& other = *regions->createBoxRegion(300, 300, 40, 40);
    Actor& a = card(110, 110);
    Actor& b = card(310, 310);
    // The ID is copied out first, so the listener and the checks after the update need not read
    // the region once it is removed.
    const int id = r.ID;
    r.whenActorEntersListeners.add([&](ActorBase*, auto&) { regions->removeRegion(id); });
    listen(r);
    listen(other);
    r.addActor(&a);
    other.addActor(&b);
    updateRegions();
    EXPECT_EQ(regions->getRegion(id), nullptr);
    // Only b is recorded: the removal keeps a's entry from the recording listener, and the other
    // region still gets its turn in the same update.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter " + std::to_string(b.ID)}));
    updateRegions();  // the removed region is freed here
}

TEST_F(RegionRegistryTest, TerrainDefinitionsArePlacedFromPhysicsUnits) {
    physicsWorld();
    TerrainDef d;
    d.ID = -1;
    d.name = "Floor";
    d.groupID = 1;
    d.x = 3;
    d.y = 4;
    b2PolygonShape box;
    box.SetAsBox(1, 0.5f);
    d.shapes.emplace_back(box);
    regions->loadTerrainRegions({{-1, d}});
    // The definition's ID of -1 is not kept; the terrain is found under 0, the first free ID.
    Terrain* t = regions->getTerrainRegion(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), "Floor");
    // In physics units the corner (3, 4) plus the half extents (1, 0.5) is (4, 4.5), which is (40,
    // 45) in pixels.
    EXPECT_NEAR(t->body->GetPosition().x * 10, 40, 1e-4);
    EXPECT_NEAR(t->body->GetPosition().y * 10, 45, 1e-4);
    EXPECT_EQ(regions->createBoxTerrainRegion(0, 0, 10, 10)->ID, 1);
    regions->removeTerrainRegion(0);
    EXPECT_EQ(regions->getTerrainRegion(0), nullptr);

    simplePhysics();
    regions->clearScene();
    // The same definition makes no terrain in simple physics, where there is no world to hold its
    // body.
    regions->loadTerrainRegions({{-1, d}});
    EXPECT_TRUE(regions->getTerrainRegions().empty());
}

TEST_F(RegionRegistryTest, ClearingTheSceneTakesTheBodiesOutOfTheWorld) {
    physicsWorld();
    regions->createBoxRegion(0, 0, 10, 10);
    regions->createBoxTerrainRegion(0, 0, 10, 10);
    // One body each for the region and the terrain; clearing must destroy both, not just empty the
    // tables.
    EXPECT_EQ(world.GetBodyCount(), 2);
    regions->clearScene();
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_TRUE(regions->getRegions().empty());
}

}  // namespace
}  // namespace velmora::testing
