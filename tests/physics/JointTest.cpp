#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/JointRegistry.h"
#include "physics/RegionFixture.h"

namespace velmora::testing {
namespace {

class JointTest : public RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        physicsWorld();
        world.SetGravity(b2Vec2(0, 0));
        joints = std::make_unique<JointRegistry>(registry);
        joints->setWorld(&world);
    }
    void TearDown() override {
        joints.reset();
        RegionFixture::TearDown();
    }

    b2Body* box(float x, float y, b2BodyType type = b2_dynamicBody, b2Vec2 centre = b2Vec2(0, 0)) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape s;
        s.SetAsBox(1, 1, centre, 0);
        b->CreateFixture(&s, 1);
        return b;
    }
    // Steps as the engine does: the sliding joints' motors, then the world.
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            joints->applySlidingMotors(0.01f);
            world.Step(0.01f, 3, 3);
        }
    }

    std::unique_ptr<JointRegistry> joints;
};

TEST_F(JointTest, SlidingLimitsAndMotorAreTakenInPixels) {
    b2Body* slider = box(10, 10);
    b2WheelJoint* j = joints->createSlidingJoint(slider, nullptr, b2Vec2(3, 0), -1, false, true, true, -50, 50,
                                                     1000, 20);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(j->GetLowerLimit(), -5);
    EXPECT_FLOAT_EQ(j->GetUpperLimit(), 5);
    EXPECT_FLOAT_EQ(j->GetMotorSpeed(), 2);
    EXPECT_FALSE(j->IsMotorEnabled());  // Box2D's turning motor stays off
    EXPECT_EQ(j->GetStiffness(), 0);
    EXPECT_NEAR(j->GetLocalAxisA().x, 1, 1e-6);  // normalised
    EXPECT_EQ(j->GetBodyB(), joints->groundBody());

    // The translation runs from body one to body two, so the motor drives the
    // slider back along the axis to the upper limit, and no further; it never
    // leaves its axis.
    slider->ApplyLinearImpulseToCenter(b2Vec2(0, 50), true);
    run(600);
    EXPECT_NEAR(j->GetJointTranslation(), 5, 0.05);
    EXPECT_NEAR(slider->GetPosition().x, 5, 0.05);
    EXPECT_NEAR(slider->GetPosition().y, 10, 0.05);
}

TEST_F(JointTest, ABodyOnASlidingJointSlidesAndTurns) {
    // Without limit or motor, on the ground. The axis is fixed in the first
    // body (the box), as the line joint's is: a box given 3 rad/s turns on
    // its anchor and keeps turning; a box pushed across the axis keeps only
    // the part of its speed along it, and no spring pulls it back.
    b2Body* spinner = box(10, 10);
    b2WheelJoint* j = joints->createSlidingJoint(spinner, nullptr, b2Vec2(1, 0));
    ASSERT_NE(j, nullptr);
    spinner->SetAngularVelocity(3);
    b2Body* slider = box(10, 30);
    ASSERT_NE(joints->createSlidingJoint(slider, nullptr, b2Vec2(1, 0)), nullptr);
    slider->SetLinearVelocity(b2Vec2(1, 2));
    run(100);  // one second
    EXPECT_NEAR(spinner->GetAngle(), 3, 0.05);
    EXPECT_NEAR(spinner->GetAngularVelocity(), 3, 0.01);
    EXPECT_NEAR(spinner->GetPosition().x, 10, 0.01);
    EXPECT_NEAR(spinner->GetPosition().y, 10, 0.01);
    EXPECT_NEAR(j->GetJointTranslation(), 0, 0.01);
    EXPECT_NEAR(slider->GetPosition().x, 11, 0.05);
    EXPECT_NEAR(slider->GetPosition().y, 30, 0.01);
    EXPECT_NEAR(slider->GetAngle(), 0, 1e-4);

    // Its motor drives it along the axis (not round), at the motor speed.
    // The joint's speed is the ground's relative to the box (from body one
    // to body two), so a positive speed moves the box back along the axis.
    b2Body* driven = box(30, 10);
    b2WheelJoint* m = joints->createSlidingJoint(driven, nullptr, b2Vec2(0, 1), -1, false, false, true, 0, 0, 100, 10);
    ASSERT_NE(m, nullptr);
    run(100);
    EXPECT_NEAR(m->GetJointLinearSpeed(), 1, 0.01);
    EXPECT_NEAR(driven->GetLinearVelocity().y, -1, 0.01);
    EXPECT_NEAR(driven->GetPosition().y, 9, 0.05);
    EXPECT_NEAR(driven->GetAngularVelocity(), 0, 1e-6);
}

TEST_F(JointTest, SlidingFromSceneDataAndRefusedValues) {
    TraceRecorder trace;
    b2Body* slider = box(0, 0);
    // Limits the wrong way round are put in order; an axis of no length becomes (1, 0).
    b2WheelJoint* j = joints->createSlidingJoint(slider, nullptr, b2Vec2(0, 0), 4, false, true, false, 30, -10);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(j->GetLowerLimit(), -1);
    EXPECT_FLOAT_EQ(j->GetUpperLimit(), 3);
    EXPECT_NEAR(j->GetLocalAxisA().x, 1, 1e-6);
    EXPECT_EQ(joints->getJoint(4), j);
    EXPECT_EQ(joints->createSlidingJoint(slider, slider), nullptr);
    EXPECT_EQ(joints->createSlidingJoint(nullptr), nullptr);
    EXPECT_EQ(joints->createSlidingJoint(slider, nullptr, std::nullopt, -1, false, true, false,
                                         std::numeric_limits<double>::quiet_NaN(), 1),
              nullptr);
    EXPECT_TRUE(traced(trace, "createSlidingJoint refused"));
    EXPECT_EQ(joints->size(), 1u);
}

TEST_F(JointTest, HingeWithoutAPointSitsOnTheCentreOfMass) {
    b2Body* wheel = box(5, 5, b2_dynamicBody, b2Vec2(1, 0.5f));
    b2RevoluteJoint* j = joints->createHingeJoint(wheel);
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(j->GetAnchorA().x, wheel->GetWorldCenter().x, 1e-5);
    EXPECT_NEAR(j->GetAnchorA().y, wheel->GetWorldCenter().y, 1e-5);
    EXPECT_NEAR(j->GetAnchorB().x, j->GetAnchorA().x, 1e-5);

    // A point is given in pixels from the body's origin.
    b2Body* door = box(20, 5);
    b2RevoluteJoint* k = joints->createHingeJoint(door, nullptr, b2Vec2(10, -10));
    EXPECT_NEAR(k->GetAnchorA().x, 21, 1e-5);
    EXPECT_NEAR(k->GetAnchorA().y, 4, 1e-5);
    EXPECT_EQ(joints->getJointID(j), 0);
    EXPECT_EQ(joints->getJointID(k), 1);
}

TEST_F(JointTest, StickJointToAStaticBodyHoldsTheMiddleOfItsActor) {
    Terrain& wall = *regions->createBoxTerrainRegion(100, 100, 40, 20);  // centre (120, 110) pixels
    b2Body* weight = box(20, 20);
    b2DistanceJoint* j = joints->createStickJoint(weight, wall.body);
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(j->GetAnchorB().x, 12, 1e-5);
    EXPECT_NEAR(j->GetAnchorB().y, 11, 1e-5);
    EXPECT_NEAR(j->GetAnchorA().x, 20, 1e-5);
    EXPECT_NEAR(j->GetLength(), std::sqrt(8.0 * 8.0 + 9.0 * 9.0), 1e-4);

    // A spring stretches; a rod does not.
    b2Body* a = box(0, 40), *b = box(5, 40);
    b2DistanceJoint* spring = joints->createStickJoint(a, b, -1, false, 0.5, 4);
    EXPECT_GT(spring->GetStiffness(), 0);
    EXPECT_LT(spring->GetMinLength(), spring->GetLength());
}

TEST_F(JointTest, DestroyedJointsAndJointsOfDestroyedBodiesAreForgotten) {
    b2Body* a = box(0, 0), *b = box(3, 0), *c = box(6, 0);
    b2Joint* ab = joints->createStickJoint(a, b);
    b2Joint* bc = joints->createCustomStickJoint(b, 0, 0, c, 10, 0);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(world.GetJointCount(), 2);

    joints->destroyJoint(ab);
    EXPECT_EQ(joints->getJoint(0), nullptr);
    EXPECT_EQ(world.GetJointCount(), 1);

    world.DestroyBody(c);  // Box2D drops bc with it
    EXPECT_EQ(joints->getJoint(1), nullptr);
    EXPECT_EQ(joints->nextJointID(), 0);
    TraceRecorder trace;
    joints->destroyJoint(bc);  // gone already: refused, not touched
    EXPECT_TRUE(traced(trace, "destroyJoint refused"));
}

TEST_F(JointTest, SceneCleanupDestroysEveryJointAndTheGround) {
    b2Body* a = box(0, 0);
    joints->createHingeJoint(a);
    joints->createSlidingJoint(box(5, 5));
    EXPECT_EQ(world.GetJointCount(), 2);
    joints->clearScene();
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_EQ(world.GetBodyCount(), 2);  // the two boxes; the ground went
    EXPECT_EQ(joints->size(), 0u);
}

TEST_F(JointTest, SceneJointsJoinThePlacedActorsBodies) {
    Actor& one = card(0, 0);
    Actor& two = card(100, 0);
    one.body = box(1, 1, b2_dynamicBody, b2Vec2(0.5f, 0));
    two.body = box(9, 1);

    JointDef hinge;
    hinge.kind = JointDef::Kind::HINGE;
    hinge.ID = 3;
    hinge.actor1 = one.ID;
    hinge.actor2 = -1;
    hinge.enableMotor = true;
    hinge.motorSpeed = 2;
    hinge.maxMotorTorque = 5;
    JointDef slide;
    slide.kind = JointDef::Kind::SLIDING;
    slide.ID = 8;
    slide.actor1 = two.ID;
    slide.actor2 = one.ID;
    slide.enableLimit = true;
    slide.lower = -20;
    slide.upper = 40;
    slide.axisX = 0;
    slide.axisY = 2;
    JointDef stick;
    stick.kind = JointDef::Kind::STICK;
    stick.ID = 9;
    stick.actor1 = one.ID;
    stick.actor2 = two.ID;
    stick.frequencyHz = 3;  // stored, but scene sticks are rigid
    JointDef missing = stick;
    missing.ID = 10;
    missing.actor2 = 12345;

    TraceRecorder trace;
    joints->loadJoints({{3, hinge}, {8, slide}, {9, stick}, {10, missing}});
    auto* h = dynamic_cast<b2RevoluteJoint*>(joints->getJoint(3));
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->GetMotorSpeed(), -2);  // stored speeds turn the other way
    EXPECT_NEAR(h->GetAnchorA().x, one.body->GetWorldCenter().x, 1e-5);
    auto* s = dynamic_cast<b2WheelJoint*>(joints->getJoint(8));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetLowerLimit(), -2);
    EXPECT_FLOAT_EQ(s->GetUpperLimit(), 4);
    EXPECT_NEAR(s->GetLocalAxisA().y, 1, 1e-6);
    auto* d = dynamic_cast<b2DistanceJoint*>(joints->getJoint(9));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetStiffness(), 0);
    EXPECT_EQ(joints->getJoint(10), nullptr);
    EXPECT_TRUE(traced(trace, "Joint 10"));
    one.body = two.body = nullptr;
}

}  // namespace
}  // namespace velmora::testing
