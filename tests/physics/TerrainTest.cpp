/*
 * Checks the size, position, collision group and solidity of Terrain bodies, made either directly
 * with Terrain::create or through the regions object of the fixture. Sizes and locations are given
 * in pixels and refer to the top-left corner, while the Box2D body holds its centre in units of 10
 * pixels, so the checks multiply body positions by 10. One test goes on to step the physics world,
 * and the last swaps that world for simple physics, where no terrain can be made.
 */
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include "models/collision/GroupCollisionMap.h"
#include "physics/RegionFixture.h"
#include "physics/Terrain.h"

namespace velmora::testing {
namespace {

class TerrainTest : public RegionFixture {
protected:
    // The base set-up has to come first; the physics world is then chosen for every test in this
    // class.
    void SetUp() override {
        RegionFixture::SetUp();
        physicsWorld();
    }
};

TEST_F(TerrainTest, EveryPolygonGetsOneSolidFixture) {
    b2PolygonShape a, b;
    a.SetAsBox(2, 1, b2Vec2(-2, 0), 0);
    b.SetAsBox(2, 1, b2Vec2(2, 0), 0);
    auto t = Terrain::create(&engine, &world, 0, 0, {a, b}, 4, 0xff00ff);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(fixtureCount(t->body), 2);
    for (const b2Fixture* f = t->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(t->body->GetType(), b2_staticBody);
    // The two boxes are each 4 x 2 units and meet at x = 0, so together they span -4 to 4: 8 x 2
    // units, or 80 x 20 pixels.
    EXPECT_EQ(t->getWidth(), 80);
    EXPECT_EQ(t->getHeight(), 20);
    EXPECT_EQ(t->cacheWidth, 1);  // the actor size stays as built
    EXPECT_EQ(t->getFillColor(), 0xff00ff);
    EXPECT_EQ(t->groupID, 4);
    EXPECT_TRUE(t->isTerrainRegion);
    EXPECT_FALSE(t->isRegion);
    physics.destroyBody(t->body);
}

TEST_F(TerrainTest, CircleOfRadiusTwoUnitsIsFortyPixelsAcross) {
    b2CircleShape c;
    c.m_radius = 2;
    auto t = Terrain::create(&engine, &world, 0, 0, {c}, 1);
    EXPECT_TRUE(t->isCircle);
    EXPECT_EQ(fixtureCount(t->body), 1);
    EXPECT_DOUBLE_EQ(t->regionWidth, 40);
    EXPECT_DOUBLE_EQ(t->regionHeight, 40);
    physics.destroyBody(t->body);
}

TEST_F(TerrainTest, SetLocationPlacesTheTopLeftCorner) {
    Terrain& t = *regions->createBoxTerrainRegion(0, 0, 40, 20);
    t.setLocation(100, 50);
    // The corner plus half the size: 100 + 40/2 = 120, and 50 + 20/2 = 60 below.
    EXPECT_NEAR(t.body->GetPosition().x * 10, 120, 1e-4);
    EXPECT_NEAR(t.body->GetPosition().y * 10, 60, 1e-4);
}

TEST_F(TerrainTest, FollowCentresTheTerrainOnTheActor) {
    Terrain& t = *regions->createBoxTerrainRegion(0, 0, 40, 20);
    Actor& a = card(300, 300);  // 32 x 32: centre (316, 316)
    t.follow(&a);
    EXPECT_NEAR(t.body->GetPosition().x * 10, 316, 1e-3);
    EXPECT_NEAR(t.body->GetPosition().y * 10, 316, 1e-3);
}

TEST_F(TerrainTest, AResizedTerrainStaysSolidInItsGroupAndKeepsItsCorner) {
    Terrain& t = *regions->createBoxTerrainRegion(100, 50, 40, 20, 4);
    t.setRegionSize(80, 40);
    // Still one fixture: the resized shape takes the place of the old one instead of being added
    // to it.
    ASSERT_EQ(fixtureCount(t.body), 1);
    EXPECT_FALSE(t.body->GetFixtureList()->IsSensor());
    EXPECT_EQ(t.getWidth(), 80);
    EXPECT_EQ(t.getHeight(), 40);
    // Top-left still (100, 50): centre (140, 70).
    EXPECT_NEAR(t.body->GetPosition().x * 10, 140, 1e-4);
    EXPECT_NEAR(t.body->GetPosition().y * 10, 70, 1e-4);

    // A body of an actor group dropped on it still lands on it: the group
    // filter sees group 4, which collides with the actors' group 3.
    std::vector<std::vector<bool>> map(5, std::vector<bool>(5, false));
    map[3][4] = map[4][3] = true;
    GroupCollisionMap::setCollisionMap(map);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // At x = 14 units the ball starts right above the terrain's centre at 140 pixels.
    def.position.Set(14, 0);
    b2Body* ball = physics.createBody(nullptr, def, 3);
    b2CircleShape c;
    c.m_radius = 0.5f;
    b2FixtureDef fd;
    fd.shape = &c;
    fd.density = 1;
    physics.createFixture(ball, fd, 3);
    physics.setScreenBounds(b2AABB{b2Vec2(0, 0), b2Vec2(64, 48)});
    for (int i = 0; i < 300; ++i) physics.step();
    // The terrain's top is at 50 pixels, or 5 units, and y grows downwards, so a ball of radius
    // 0.5 comes to rest with its centre at 4.5.
    EXPECT_NEAR(ball->GetPosition().y, 5 - 0.5, 0.05);
    // The collision map is static and would otherwise carry over into later tests.
    GroupCollisionMap::resetStatics();
}

TEST_F(TerrainTest, NoTerrainWithoutAPhysicsWorld) {
    simplePhysics();
    TraceRecorder trace;
    EXPECT_EQ(regions->createBoxTerrainRegion(0, 0, 40, 20), nullptr);
    EXPECT_TRUE(traced(trace, "terrain needs the physics world"));
    EXPECT_TRUE(regions->getTerrainRegions().empty());
}

}  // namespace
}  // namespace velmora::testing
