/*
 * Checks the rule for which collision groups may touch, first on bare group numbers and then on
 * Box2D fixtures whose group may come from their body. Both tests read one static group map,
 * installed before each test and reset after it so that it cannot leak into other tests.
 */
#include "physics/ContactFilter.h"

#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>

#include "models/collision/GroupCollisionMap.h"
#include "physics/PhysicsWorld.h"

namespace velmora {
namespace {

class ContactFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Groups 0..5: 0 and 5 collide, 1 collides with 0 only, 3 with nobody.
        std::vector<std::vector<bool>> map(6, std::vector<bool>(6, false));
        // Writes both cells, so a look-up gives the same answer whichever group comes first.
        auto both = [&](int a, int b) { map[a][b] = map[b][a] = true; };
        both(0, 5);
        both(0, 1);
        both(4, 4);
        both(4, 0);
        GroupCollisionMap::setCollisionMap(map);
    }
    void TearDown() override { GroupCollisionMap::resetStatics(); }
};

TEST_F(ContactFilterTest, GroupTable) {
    struct Case {
        int a, b;
        bool collide;
    };
    // Valid map indices are 0 to 5, so {6, 0} expects false, while {6, -2} expects true although 6
    // has no row.
    const Case cases[] = {
        {-1, 0, false},  {0, -1, false},  {-1, -2, false}, {-1, -1, false},  // -1 never collides
        {-2, 0, true},   {5, -2, true},   {-2, -2, true},                    // regions meet everything
        {-2, 1, false},  {1, -2, false},                                    // but tiles and terrain
        {0, 5, true},    {5, 0, true},    {0, 1, true},    {3, 0, false}, {3, 3, false},  // the map
        {6, 0, false},   {0, 6, false},   {99, 99, false}, {-7, 0, false},  // outside the map
        {6, -2, true},   {-2, 99, true},                                    // ... still meets regions
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactFilter::shouldCollide(c.a, c.b), c.collide) << c.a << " / " << c.b;
}

TEST_F(ContactFilterTest, FixtureOfGroupMinus1000TakesItsBodysGroup) {
    PhysicsWorld w(b2Vec2(0, 0));
    b2BodyDef def;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2FixtureDef fd;
    fd.shape = &box;
    b2Body* four = w.createBody(nullptr, def, 4);
    b2Body* three = w.createBody(nullptr, def, 3);
    b2Fixture* inherits4 = w.createFixture(four, fd, -1000);
    b2Fixture* inherits3 = w.createFixture(three, fd, -1000);
    // An explicit group overrides the body's: this fixture counts as 0 although its body is in
    // group 3.
    b2Fixture* own0 = w.createFixture(three, fd, 0);
    EXPECT_EQ(PhysicsWorld::groupOf(inherits4), 4);
    EXPECT_EQ(PhysicsWorld::groupOf(own0), 0);

    ContactFilter filter;
    EXPECT_TRUE(filter.ShouldCollide(inherits4, own0));       // 4 with 0
    EXPECT_FALSE(filter.ShouldCollide(inherits3, own0));      // 3 with 0
    EXPECT_TRUE(filter.ShouldCollide(inherits4, inherits4));  // 4 with 4
    // With no first fixture the ray hits even group 3, which the map pairs with nobody; with one,
    // the groups decide.
    EXPECT_TRUE(ContactFilter::rayCollide(nullptr, inherits3));
    EXPECT_FALSE(ContactFilter::rayCollide(inherits3, own0));
}

}  // namespace
}  // namespace velmora
