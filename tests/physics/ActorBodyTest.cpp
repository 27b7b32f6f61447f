#include "physics/ActorBody.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "physics/PhysicsFixture.h"
#include "utils/ClassRegistry.h"

namespace velmora::testing {
namespace {

bool traced(const TraceRecorder& trace, const std::string& part) {
    for (const auto& line : trace.lines)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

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

TEST_F(ActorBodyTest, VelocitiesImpulsesForcesAndAnglesDriveTheBody) {
    world().world().SetGravity(b2Vec2(0, 0));
    Actor& a = actor(type(10, 3), 100, 100);  // mass 1 from the type's mass data
    a.body->SetAwake(false);
    a.setXVelocity(3);
    EXPECT_TRUE(a.body->IsAwake());  // every velocity write wakes the body
    a.setYVelocity(-2);
    EXPECT_FLOAT_EQ(a.getXVelocity(), 3);
    EXPECT_FLOAT_EQ(a.getYVelocity(), -2);
    a.setVelocity(90, 5);  // degrees
    EXPECT_NEAR(a.getXVelocity(), 0, 1e-5);
    EXPECT_NEAR(a.getYVelocity(), 5, 1e-5);
    a.accelerateX(1);
    a.accelerate(180, 1);
    EXPECT_NEAR(a.getXVelocity(), 0, 1e-5);

    a.setXVelocity(0);
    a.setYVelocity(0);
    a.applyImpulse(0, 0, 10);  // no direction: nothing
    EXPECT_EQ(a.body->GetLinearVelocity(), b2Vec2(0, 0));
    a.applyImpulse(3, 4, 10);  // the direction normalised: (6, 8) on a mass of 1
    EXPECT_NEAR(a.getXVelocity(), 6, 1e-4);
    EXPECT_NEAR(a.getYVelocity(), 8, 1e-4);
    a.setXY(100, 100, true);  // resetSpeed stops it
    EXPECT_EQ(a.body->GetLinearVelocity(), b2Vec2(0, 0));
    a.push(0, 1, 50);  // a force of 50 for one 0.01 s step: 0.5
    world().step();
    EXPECT_NEAR(a.getYVelocity(), 0.5, 1e-4);
    world().step();
    EXPECT_NEAR(a.getYVelocity(), 0.5, 1e-4);  // forces are cleared after the step

    a.setAngle(90, false);
    EXPECT_NEAR(a.getAngle(), 1.5707963, 1e-6);
    a.rotate(-1.5707963267948966);  // radians without the flag
    EXPECT_NEAR(a.getAngleInDegrees(), 0, 1e-4);
    a.setAngularVelocity(2);
    a.changeAngularVelocity(-0.5);
    EXPECT_FLOAT_EQ(a.getAngularVelocity(), 1.5);
    a.setAngularVelocity(0);
    a.applyTorque(5);
    world().step();
    EXPECT_GT(a.getAngularVelocity(), 0);
    a.disableRotation();
    EXPECT_TRUE(a.body->IsFixedRotation());

    a.setLinearDamping(0.5);
    a.setAngularDamping(0.25);
    EXPECT_FLOAT_EQ(a.getLinearDamping(), 0.5);
    EXPECT_FLOAT_EQ(a.getAngularDamping(), 0.25);
    EXPECT_DOUBLE_EQ(a.getMass(), 1);  // the stored mass data, not Box2D's
    a.setMass(4);
    EXPECT_FLOAT_EQ(a.body->GetMass(), 4);
}

TEST_F(ActorBodyTest, BulletTypeTurnsContinuousCollisionOnAndTheBodyIsABullet) {
    BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.mass = 1;
    def.aMass = 1;
    types.push_back(std::make_unique<ActorType>(30, -1, "Shot", 3, SPRITE_ID, ActorType::BehaviorValues{}, def,
                                                PhysicsMode::NORMAL_PHYSICS, true, true, false));
    EXPECT_FALSE(world().world().GetContinuousPhysics());
    Actor& shot = actor(*types.back(), 0, 0);
    EXPECT_TRUE(world().world().GetContinuousPhysics());
    EXPECT_TRUE(shot.body->IsBullet());
    EXPECT_TRUE(shot.continuousCollision);
}

TEST_F(ActorBodyTest, ARecycledBodyIsABulletAgainAsItsTypeDefines) {
    // A script changes the flag; retired and revived, the body is as its type says.
    for (bool bullet : {false, true}) {
        SCOPED_TRACE(bullet);
        BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = bullet;
        def.mass = 1;
        def.aMass = 1;
        types.push_back(std::make_unique<ActorType>(31 + static_cast<int>(bullet), -1, "Shot", 3, SPRITE_ID,
                                                    ActorType::BehaviorValues{}, def, PhysicsMode::NORMAL_PHYSICS,
                                                    true, true, false));
        ActorType& type = *types.back();
        Actor& shot = actor(type, 0, 0);
        shot.body->SetBullet(!bullet);
        registry->recycleActor(&shot);
        EXPECT_EQ(shot.body->IsBullet(), bullet);
        Actor* again = registry->getRecycledActorOfTypeOnLayer(&type, 10, 10, 1);
        ASSERT_EQ(again, &shot);
        EXPECT_EQ(shot.body->IsBullet(), bullet);
        EXPECT_EQ(shot.continuousCollision, bullet);
    }
}

TEST_F(ActorBodyTest, OriginPointMovesThePivotAndCompensatesARotation) {
    world().world().SetGravity(b2Vec2(0, 0));
    Actor& a = actor(type(10, 3), 100, 100);  // 32 x 32, origin at the centre (116, 116)
    const b2Vec2 centre = a.body->GetPosition();
    // Unrotated: the body moves by exactly the change of the offset.
    a.setOriginPoint(0, 0);
    EXPECT_NEAR(a.body->GetPosition().x, centre.x - 1.6f, 1e-5);
    EXPECT_NEAR(a.body->GetPosition().y, centre.y - 1.6f, 1e-5);
    EXPECT_EQ(a.getX(), 100);  // the image stays where it was
    a.setOriginPoint(0, 0);    // the same origin again: nothing moves
    EXPECT_NEAR(a.body->GetPosition().x, centre.x - 1.6f, 1e-5);
    a.setOriginPoint(16, 16);
    EXPECT_NEAR(a.body->GetPosition().x, centre.x, 1e-5);

    // Turned a quarter: the new pivot is the frame's top-left corner where the
    // turned image shows it, (16, -16) pixels from the centre.
    a.setAngle(90, false);
    a.setOriginPoint(0, 0);
    EXPECT_NEAR(a.body->GetPosition().x, centre.x + 1.6f, 1e-5);
    EXPECT_NEAR(a.body->GetPosition().y, centre.y - 1.6f, 1e-5);
    EXPECT_NEAR(a.body->GetAngle(), 1.5707963, 1e-6);
}

TEST_F(ActorBodyTest, TinyShapesFarFromTheBodyNeverAbort) {
    // Box2D's inertia about the centre of mass cancels to zero for a body
    // whose only mass is a tiny shape far away, and its assertion would end
    // the process: such a shape still collides but gets no mass.
    TraceRecorder trace;
    Actor& a = actor(type(10, 3), 100, 100);
    ASSERT_NE(a.addRectangularShape(10000, 10000, 1, 1), nullptr);  // beside a body of mass: fine
    EXPECT_GT(a.getLastCreatedFixture()->GetDensity(), 0);
    EXPECT_FALSE(traced(trace, "too far from its body's centre"));

    addAnimation(9, "far", 32, 32, {boxFixture(0.05f, 0.05f, {1000, 1000})});
    Actor& b = actor(type(11, 3), 100, 100);
    b.switchAnimation("far");
    ASSERT_NE(b.body->GetFixtureList(), nullptr);
    EXPECT_EQ(b.body->GetFixtureList()->GetDensity(), 0);
    EXPECT_TRUE(traced(trace, "too far from its body's centre"));
    ASSERT_NE(b.addCircularShape(20000, 20000, 0.5), nullptr);
    EXPECT_EQ(b.getLastCreatedFixture()->GetDensity(), 0);
    b.disableRotation();
    b.enableRotation();
    b.switchAnimation("idle");
    step(2);
    EXPECT_TRUE(b.body->GetPosition().IsValid());
    EXPECT_TRUE(std::isfinite(b.body->GetInertia()));
}

TEST_F(ActorBodyTest, MirroredOneSidedEdgeKeepsItsSolidSide) {
    ActorArgs args;
    args.engine = &engine;
    args.kinematic = true;
    args.shapeArray = true;
    auto edge = std::make_shared<b2EdgeShape>();
    edge->SetOneSided(b2Vec2(-2, 0), b2Vec2(-1, 0), b2Vec2(1, 0), b2Vec2(2, 0));
    args.shapes = {edge};
    auto a = Actor::create(args);
    ASSERT_NE(a->body, nullptr);
    auto normal = [&] {
        const auto* e = static_cast<const b2EdgeShape*>(a->body->GetFixtureList()->GetShape());
        return b2Cross(e->m_vertex2 - e->m_vertex1, 1.0f);
    };
    const b2Vec2 before = normal();
    a->scaleBody(-1, 1);
    EXPECT_NEAR(normal().y, before.y, 1e-6);
    a->scaleBody(-1, -1);  // both axes: turned half round, the side turns with it
    EXPECT_NEAR(normal().y, -before.y, 1e-6);
    a->destroy();
}

TEST_F(ActorBodyTest, BodyFromADefinitionBoxesAndScaledShapes) {
    TraceRecorder trace;
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    b2Body* before = a.body;
    BodyDef def;
    def.type = b2_dynamicBody;
    def.groupID = 5;
    def.mass = 2;
    def.friction = 0.25f;
    a.initFromBody(def);  // it has one already
    EXPECT_EQ(a.body, before);
    EXPECT_TRUE(traced(trace, "initFromBody refused"));

    ActorType& bare = type(12, 3);
    Actor& b = actor(bare, 300, 100);
    world().destroyBody(b.body);
    ASSERT_EQ(b.body, nullptr);
    b.initFromBody(def);
    ASSERT_NE(b.body, nullptr);
    EXPECT_EQ(b.body->GetFixtureList(), nullptr);  // no fixture
    EXPECT_FALSE(b.body->IsSleepingAllowed());
    EXPECT_EQ(PhysicsWorld::owner(b.body), &b);
    EXPECT_EQ(PhysicsWorld::bodyGroup(b.body), 5);
    ASSERT_NE(b.bodyDef, nullptr);
    EXPECT_FALSE(b.bodyDef->allowSleep);

    // createBox adds nothing; createFixture takes the definition's values.
    std::optional<b2PolygonShape> box = b.createBox(20, 40);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(b.body->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(box->m_vertices[2].x, 1.0f);
    EXPECT_FLOAT_EQ(box->m_vertices[2].y, 2.0f);
    b2Fixture* f = b.createFixture(*box);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.25f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.2f);

    // scaleShape about a centre; a polygon it would collapse and a NaN factor are refused.
    b2PolygonShape square = *box;
    EXPECT_TRUE(Actor::scaleShape(square, b2Vec2(1, 2), 2));
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < square.m_count; ++i) {
        lo = std::min(lo, square.m_vertices[i].x);
        hi = std::max(hi, square.m_vertices[i].x);
    }
    EXPECT_FLOAT_EQ(lo, -3.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
    const b2PolygonShape kept = square;
    trace.clear();
    EXPECT_FALSE(Actor::scaleShape(square, b2Vec2(0, 0), 0));
    EXPECT_FALSE(Actor::scaleShape(square, b2Vec2(0, 0), std::nan("")));
    EXPECT_GE(trace.lines.size(), 2u);
    for (int i = 0; i < square.m_count; ++i) EXPECT_EQ(square.m_vertices[i].x, kept.m_vertices[i].x);
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    EXPECT_TRUE(Actor::scaleShape(circle, b2Vec2(0, 0), -2));
    EXPECT_FLOAT_EQ(circle.m_radius, 3.0f);
}

TEST_F(ActorBodyTest, DefaultShapeChangedComparesTheFixturesGroup) {
    ActorType& ground = type(11, 3, b2_staticBody);
    Actor& a = actor(ground, 100, 100);
    EXPECT_FALSE(a.defaultShapeChanged());  // the default box is on the body
    FixtureData* d = PhysicsWorld::data(a.body->GetFixtureList());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->groupID, -1000);
    d->groupID = 4;  // the same box in another group
    EXPECT_TRUE(a.defaultShapeChanged());
}

// Adds "corner": 32 x 32 with the same single box as "idle", its origin at the top-left corner.
class DefaultShapeTest : public ActorBodyTest {
protected:
    void SetUp() override {
        ActorBodyTest::SetUp();
        addAnimation(6, "corner", 32, 32, {boxFixture(1.6f, 1.6f)});
        sprite->animations[6]->originX = 0;
        sprite->animations[6]->originY = 0;
    }

    // The x range of the body's one fixture in the world, in pixels.
    static std::pair<double, double> worldXRange(const Actor& a) {
        b2AABB box;
        const b2Fixture* f = a.body->GetFixtureList();
        f->GetShape()->ComputeAABB(&box, a.body->GetTransform(), 0);
        const float skin = f->GetShape()->m_radius;  // Box2D's polygon skin
        return {(box.lowerBound.x + skin) * Engine::physicsScale, (box.upperBound.x - skin) * Engine::physicsScale};
    }
};

TEST_F(DefaultShapeTest, ADefaultShapeBackAtItsScaleIsNotRefitted) {
    ActorType& crate = type(10, 3);
    ActorType& ground = type(11, 3, b2_staticBody);
    actor(ground, 0, 100, "wide");
    Actor& a = actor(crate, 50, 68);
    step(2);
    ASSERT_EQ(a.contactCount, 1);
    EXPECT_FALSE(a.defaultShapeChanged());
    a.switchToDefaultAnimation();  // the recycling's switch: the contact stays
    EXPECT_EQ(a.contactCount, 1);

    a.growTo(2, 2, 0);
    EXPECT_TRUE(a.defaultShapeChanged());  // the body carries a larger box
    a.growTo(1, 1, 0);
    EXPECT_FALSE(a.defaultShapeChanged());
    a.growTo(-1, 1, 0);  // mirrored: the same box, its vertices in another order
    EXPECT_TRUE(a.defaultShapeChanged());
    a.growTo(1, 1, 0);
    EXPECT_FALSE(a.defaultShapeChanged());
    a.switchToDefaultAnimation();
    EXPECT_EQ(a.contactCount, 1);

    // Recycled at scale 2, revived with the default box at scale 1.
    a.growTo(2, 2, 0);
    registry->recycleActor(&a);
    Actor* again = registry->getRecycledActorOfTypeOnLayer(&crate, 50, 68, 1);
    ASSERT_EQ(again, &a);
    EXPECT_FALSE(a.defaultShapeChanged());
    EXPECT_FLOAT_EQ(xRanges(a)[0].first, -1.6f);
    EXPECT_FLOAT_EQ(xRanges(a)[0].second, 1.6f);
}

TEST_F(DefaultShapeTest, ShapesAreComparedWhereTheOriginPutsThemOnTheBody) {
    ActorType& crate = type(10, 3);
    sprite->defaultAnimation = 6;
    Actor& a = actor(crate, 100, 100, "corner");
    ASSERT_EQ(a.getAnimation(), "corner");
    EXPECT_FALSE(a.defaultShapeChanged());

    // The same box as "idle", but around another origin: the body is
    // refitted, so that the box covers the frame in both.
    sprite->defaultAnimation = 0;
    Actor& b = actor(crate, 300, 100);
    for (const char* name : {"corner", "idle", "corner"}) {
        b.switchAnimation(name);
        ASSERT_EQ(b.getAnimation(), name);
        const auto [lo, hi] = worldXRange(b);
        EXPECT_NEAR(lo, 300, 1e-3) << name;
        EXPECT_NEAR(hi, 332, 1e-3) << name;
    }
}

TEST_F(ActorBodyTest, InNormalPhysicsTheGroupIsTheBodys) {
    ActorType& crate = type(10, 4);
    Actor& a = actor(crate, 100, 100);
    a.groupID = 6;  // the field only: the body stays in group 4
    EXPECT_EQ(a.getGroupID(), 4);
    EXPECT_EQ(a.getGroup(), registry->getGroup(4));

    // A body made from a definition of another group.
    Actor& b = actor(crate, 300, 100);
    world().destroyBody(b.body);
    BodyDef def;
    def.groupID = 5;
    b.initFromBody(def);
    EXPECT_EQ(b.groupID, 4);
    EXPECT_EQ(b.getGroupID(), 5);
    EXPECT_EQ(b.getGroup(), registry->getGroup(5));
}

TEST_F(ActorBodyTest, ARecycledAlwaysActiveBodyIsSwitchedOffOffScreenAgain) {
    boundsAround(0, 0, 640, 480);
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    a.makeAlwaysSimulate();
    ASSERT_TRUE(PhysicsWorld::isAlwaysActive(a.body));
    registry->recycleActor(&a);
    EXPECT_FALSE(a.alwaysSimulate);
    EXPECT_FALSE(PhysicsWorld::isAlwaysActive(a.body));

    Actor* again = registry->getRecycledActorOfTypeOnLayer(&crate, 100, -300, 1);
    ASSERT_EQ(again, &a);
    step();
    EXPECT_FALSE(a.body->IsEnabled());  // above the screen: switched off like any other body
}

TEST_F(ActorBodyTest, InitBodyBuildsABodyFromShapesOnce) {
    TraceRecorder trace;
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    b2Body* before = a.body;
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(1, 2);
    EXPECT_EQ(a.initBody(4, true, false, true, false, {box}), nullptr);  // it has one already
    EXPECT_EQ(a.body, before);
    EXPECT_TRUE(traced(trace, "initBody refused"));

    world().destroyBody(a.body);
    b2Body* made = a.initBody(4, true, false, true, false, {box});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(a.body, made);
    EXPECT_EQ(made->GetType(), b2_kinematicBody);
    EXPECT_TRUE(made->IsFixedRotation());
    EXPECT_EQ(PhysicsWorld::bodyGroup(made), 4);
    const b2Fixture* f = made->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNext(), nullptr);
    EXPECT_TRUE(f->IsSensor());
    EXPECT_EQ(PhysicsWorld::data(f)->groupID, -1000);
    EXPECT_EQ(PhysicsWorld::owner(made), &a);
}

TEST_F(ActorBodyTest, BodyFlagsAndFastPositioning) {
    world().world().SetGravity(b2Vec2(0, 0));
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    EXPECT_FALSE(PhysicsWorld::isAlwaysActive(a.body));
    EXPECT_FALSE(PhysicsWorld::isIgnoringGravity(a.body));
    EXPECT_FALSE(PhysicsWorld::isPaused(a.body));
    a.makeAlwaysSimulate();
    a.setIgnoreGravity(true);
    a.pause();
    EXPECT_TRUE(PhysicsWorld::isAlwaysActive(a.body));
    EXPECT_TRUE(PhysicsWorld::isIgnoringGravity(a.body));
    EXPECT_TRUE(PhysicsWorld::isPaused(a.body));
    EXPECT_FALSE(PhysicsWorld::isPaused(nullptr));
    a.unpause();

    a.body->SetAwake(false);
    world().setPositionFast(a.body, b2Vec2(30, 40));
    EXPECT_FLOAT_EQ(a.body->GetPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(a.body->GetWorldCenter().y, 40.0f);  // the centre of mass follows
    EXPECT_FALSE(a.body->IsAwake());                      // not woken
    TraceRecorder trace;
    world().setPositionFast(a.body, b2Vec2(std::nanf(""), 0));
    EXPECT_FLOAT_EQ(a.body->GetPosition().x, 30.0f);
    EXPECT_TRUE(traced(trace, "setPositionFast refused"));
}

// Adds "tall": 32 x 400 with the same single box as "idle".
class AnimationBoxTest : public ActorBodyTest {
protected:
    void SetUp() override {
        ActorBodyTest::SetUp();
        addAnimation(5, "tall", 32, 400, {boxFixture(1.6f, 1.6f)});
        world().world().SetGravity(b2Vec2(0, 0));
    }
};

TEST_F(AnimationBoxTest, TheBodysImageBoxFollowsEveryAnimationChange) {
    boundsAround(0, 0, 640, 480);
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    // A refit builds fresh fixtures from the data: a friction set on the
    // fixture itself survives only while no refit happens (the fixture's
    // address would not tell, a new fixture may reuse a freed one's memory).
    constexpr float MARK = 0.4321f;
    a.body->GetFixtureList()->SetFriction(MARK);
    auto unrefitted = [&] {
        const b2Fixture* f = a.body->GetFixtureList();
        return f && !f->GetNext() && f->GetFriction() == MARK;
    };
    a.switchAnimation("tall");
    ASSERT_EQ(a.getAnimation(), "tall");
    EXPECT_TRUE(unrefitted());  // one identical box each: no refit
    const BodyData* d = PhysicsWorld::data(a.body);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->size.x, 3.2f);
    EXPECT_FLOAT_EQ(d->size.y, 40.0f);
    EXPECT_FLOAT_EQ(d->origin.x, -1.6f);
    EXPECT_FLOAT_EQ(d->origin.y, -20.0f);

    // Its image reaches 50 px into the screen from above: the body stays on.
    a.setXY(100, -350);
    step();
    EXPECT_TRUE(a.body->IsEnabled());

    // Back to the small image, which lies wholly above the screen: switched off.
    a.switchAnimation("idle");
    EXPECT_TRUE(unrefitted());
    EXPECT_FLOAT_EQ(d->size.y, 3.2f);
    EXPECT_FLOAT_EQ(d->origin.y, -1.6f);
    step();
    EXPECT_FALSE(a.body->IsEnabled());
}

TEST_F(AnimationBoxTest, RealXStaysOnTheOriginAcrossAnimationChanges) {
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    step();
    a.smoothMove = true;
    a.updateDrawingMatrix();
    const double x = a.realX, y = a.realY, drawX = a.drawX, drawY = a.drawY;
    EXPECT_NEAR(x, 116, 1e-4);
    for (const char* name : {"tall", "pair", "idle"}) {  // kept, refitted, refitted
        a.switchAnimation(name);
        ASSERT_EQ(a.getAnimation(), name);
        EXPECT_DOUBLE_EQ(a.realX, a.body->GetPosition().x * Engine::physicsScale) << name;
        EXPECT_DOUBLE_EQ(a.realY, a.body->GetPosition().y * Engine::physicsScale) << name;
        EXPECT_NEAR(a.realX, x, 1e-4) << name;
        EXPECT_NEAR(a.realY, y, 1e-4) << name;
        // A smoothly moving actor does not jump.
        a.updateDrawingMatrix();
        EXPECT_NEAR(a.drawX, drawX, 1e-4) << name;
        EXPECT_NEAR(a.drawY, drawY, 1e-4) << name;
    }
}

TEST_F(ActorBodyTest, BodyOperationsByName) {
    auto byName = [](Actor& a, std::string_view name, std::vector<Value> args = {}) {
        return ClassRegistry::invoke(a, name, args);
    };
    auto fixtureCount = [](const b2Body* body) {
        int n = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    };
    ActorType& crate = type(10, 3);
    Actor& a = actor(crate, 100, 100);
    ASSERT_EQ(ClassRegistry::of(a), &Actor::record());
    byName(a, "setFriction", {Value(0.5)});
    EXPECT_FLOAT_EQ(a.body->GetFixtureList()->GetFriction(), 0.5f);
    EXPECT_NEAR(byName(a, "getFriction")->toFloat(), 0.5, 1e-6);
    byName(a, "setBounciness", {Value(0.25)});
    EXPECT_NEAR(byName(a, "getBounciness")->toFloat(), 0.25, 1e-6);
    byName(a, "setLinearDamping", {Value(2)});
    EXPECT_FLOAT_EQ(a.body->GetLinearDamping(), 2.0f);
    byName(a, "setMass", {Value(3)});
    EXPECT_NEAR(byName(a, "getMass")->toFloat(), 3, 1e-6);
    EXPECT_NEAR(byName(a, "getPhysicsWidth")->toFloat(), 3.2, 1e-9);

    // Shapes: vertex lists of {x, y} in physics units.
    const int before = fixtureCount(a.body);
    EXPECT_EQ(*byName(a, "addRectangularShape", {Value(0), Value(0), Value(10), Value(10)}), Value(true));
    EXPECT_EQ(*byName(a, "addCircularShape", {Value(0), Value(0), Value(5)}), Value(true));
    Value box = *byName(a, "createBox", {Value(20), Value(40)});
    ASSERT_TRUE(box.asList());
    ASSERT_EQ(box.asList()->size(), 4u);
    EXPECT_EQ(fixtureCount(a.body), before + 2);  // createBox adds nothing
    EXPECT_EQ(*byName(a, "addPolygonalShape", {box}), Value(true));
    EXPECT_EQ(*byName(a, "createFixture", {box}), Value(true));
    EXPECT_EQ(fixtureCount(a.body), before + 4);
    Value vertices = Value::list({});
    byName(a, "addVertex", {vertices, Value(0), Value(0)});
    ASSERT_EQ(vertices.asList()->size(), 1u);
    EXPECT_NEAR((*vertices.asList())[0].asMap()->get(Value("x")).toFloat(), -1.6, 1e-6);
    EXPECT_EQ(*byName(a, "scaleShape", {box, Value::map(ValueMap{}), Value(2)}), Value(true));
    EXPECT_NEAR((*box.asList())[2].asMap()->get(Value("y")).toFloat(), 4, 1e-6);
    EXPECT_EQ(*byName(a, "addPolygonalShape", {Value::list({})}), Value(false));  // no polygon

    // A body from a map of the definition's values, on an actor without one.
    ActorType& bare = type(12, 3);
    Actor& b = actor(bare, 300, 100);
    world().destroyBody(b.body);
    byName(b, "initFromBody", {Value::map(ValueMap{{Value("type"), Value(0)}, {Value("groupID"), Value(6)}})});
    ASSERT_NE(b.body, nullptr);
    EXPECT_EQ(b.body->GetType(), b2_staticBody);
    EXPECT_EQ(PhysicsWorld::bodyGroup(b.body), 6);
}

}  // namespace
}  // namespace velmora::testing
