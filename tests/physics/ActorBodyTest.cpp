#include "physics/ActorBody.h"

#include <box2d/b2_circle_shape.h>

#include <algorithm>

#include "physics/PhysicsFixture.h"

namespace velmora::testing {
namespace {

class ActorBodyTest : public PhysicsFixture {
protected:
    // The x range of every polygon fixture, in creation order.
    static std::vector<std::pair<float, float>> xRanges(const Actor& a) {
        std::vector<std::pair<float, float>> out;
        for (const b2Fixture* f = a.body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_polygon) continue;
            auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
            float lo = 1e9f, hi = -1e9f;
            for (int i = 0; i < p->m_count; ++i) {
                lo = std::min(lo, p->m_vertices[i].x);
                hi = std::max(hi, p->m_vertices[i].x);
            }
            out.emplace_back(lo, hi);
        }
        std::reverse(out.begin(), out.end());  // Box2D lists the newest first
        return out;
    }
};

TEST_F(ActorBodyTest, BodyFromTheTypeTakesTheDefaultAnimationsShapesAndMassData) {
    ActorType& crate = type(10, 4);
    Actor& a = actor(crate, 100, 100);
    ASSERT_NE(a.body, nullptr);
    EXPECT_EQ(a.body->GetType(), b2_dynamicBody);
    ASSERT_EQ(xRanges(a).size(), 1u);  // the placeholder box went
    EXPECT_FLOAT_EQ(xRanges(a)[0].first, -1.6f);
    EXPECT_FLOAT_EQ(a.body->GetMass(), 1.0f);  // the type's mass data, not the fixture's
    EXPECT_DOUBLE_EQ(a.getMass(), 1.0);
    EXPECT_EQ(PhysicsWorld::bodyGroup(a.body), 4);
    EXPECT_FLOAT_EQ(a.body->GetPosition().x, 11.6f);  // the frame centre of a 32 px actor at 100
    EXPECT_DOUBLE_EQ(a.getX(), 100);
    EXPECT_FLOAT_EQ(a.getFriction(), 0.5f);
    const BodyData* d = PhysicsWorld::data(a.body);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->origin.x, -1.6f);
    EXPECT_FLOAT_EQ(d->size.x, 3.2f);
}

TEST_F(ActorBodyTest, AnimationChangeRefitsTheFixturesAndEndsTheContacts) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& floor = actor(ground, 0, 100, "wide");
    Actor& a = actor(crate, 50, 69);
    step();
    ASSERT_EQ(floor.contactCount, 1);
    a.switchAnimation("pair");
    EXPECT_EQ(xRanges(a).size(), 2u);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_EQ(floor.contactCount, 0);
    step();
    EXPECT_EQ(a.contactCount, 2);  // two fixtures, two contacts
    EXPECT_FLOAT_EQ(a.body->GetMass(), 1.0f);  // mass data given again
}

TEST_F(ActorBodyTest, ScalingMirrorsAndAlwaysStartsFromTheUnscaledShapes) {
    world().world().SetGravity(b2Vec2(0, 0));
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100, "pair");
    auto r = xRanges(a);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FLOAT_EQ(r[0].first, -1.6f);
    EXPECT_NEAR(r[0].second, 0.0f, 1e-6);

    a.scaleBody(-1, 1);  // mirrored: the left piece is now on the right
    r = xRanges(a);
    EXPECT_NEAR(r[0].first, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(r[0].second, 1.6f);

    a.scaleBody(2, 2);
    r = xRanges(a);
    EXPECT_FLOAT_EQ(r[0].first, -3.2f);

    // Through and near zero: skipped, traced once, never handed to Box2D.
    TraceRecorder trace;
    a.scaleBody(0, 1);
    a.scaleBody(1e-7, 1);
    a.scaleBody(1, -1e-9);
    EXPECT_EQ(trace.lines.size(), 1u);
    r = xRanges(a);
    EXPECT_FLOAT_EQ(r[0].first, -3.2f);
    EXPECT_DOUBLE_EQ(a.bodyScale.x, 2);

    a.scaleBody(0.5, 0.5);
    r = xRanges(a);
    EXPECT_FLOAT_EQ(r[0].first, -0.8f);
    step();  // the world takes the rescaled fixtures
}

TEST_F(ActorBodyTest, TweenThroughZeroScaleNeverAborts) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    a.growTo(-1, 1, 0.1);
    for (int i = 0; i < 20; ++i) {
        TweenManager::update(10);
        step();
    }
    EXPECT_DOUBLE_EQ(a.realScaleX, -1);
    EXPECT_DOUBLE_EQ(a.bodyScale.x, -1);
    EXPECT_FLOAT_EQ(xRanges(a)[0].first, -1.6f);
}

TEST_F(ActorBodyTest, ShapesAddedOneByOne) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    std::vector<b2Vec2> v;
    a.addVertex(v, 0, 0);
    EXPECT_FLOAT_EQ(v[0].x, -1.6f);
    EXPECT_FLOAT_EQ(v[0].y, -1.6f);
    ASSERT_NE(a.addRectangularShape(0, 0, 10, 10), nullptr);
    EXPECT_FLOAT_EQ(xRanges(a).back().first, -1.6f);
    EXPECT_FLOAT_EQ(xRanges(a).back().second, -0.6f);
    ASSERT_NE(a.addCircularShape(5, 0, 10), nullptr);
    EXPECT_EQ(a.getLastCreatedFixture()->GetType(), b2Shape::e_circle);
    // Degenerate input is refused, not handed to Box2D.
    EXPECT_EQ(a.addPolygonalShape({{0, 0}, {1, 1}, {2, 2}}), nullptr);
    EXPECT_EQ(a.addCircularShape(0, 0, 0), nullptr);
    a.setFriction(0.25);
    for (const b2Fixture* f = a.body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FLOAT_EQ(f->GetFriction(), 0.25f);
}

TEST_F(ActorBodyTest, RegionAndTerrainBodiesFromShapes) {
    ActorArgs args;
    args.engine = &engine;
    args.width = 40;
    args.height = 20;
    args.sensor = true;
    args.stationary = true;
    args.groupID = -2;
    auto region = Actor::create(args);
    ASSERT_NE(region->body, nullptr);
    EXPECT_EQ(region->body->GetType(), b2_staticBody);
    ASSERT_NE(region->body->GetFixtureList(), nullptr);
    EXPECT_TRUE(region->body->GetFixtureList()->IsSensor());
    EXPECT_EQ(PhysicsWorld::groupOf(region->body->GetFixtureList()), -2);

    ActorArgs t;
    t.engine = &engine;
    t.stationary = true;
    t.groupID = 1;
    t.shapeArray = true;
    auto a = std::make_shared<b2PolygonShape>();
    a->SetAsBox(1, 1);
    auto b = std::make_shared<b2CircleShape>();
    b->m_radius = 1;
    t.shapes = {a, b};
    auto terrain = Actor::create(t);
    int fixtures = 0;
    for (const b2Fixture* f = terrain->body->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(PhysicsWorld::groupOf(f), 1);
    }
    EXPECT_EQ(fixtures, 2);
    region->destroy();
    terrain->destroy();
    EXPECT_EQ(world().world().GetBodyCount(), 0);
}

}  // namespace
}  // namespace velmora::testing
