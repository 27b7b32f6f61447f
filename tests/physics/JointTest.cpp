#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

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

// Every number of every joint kind, each in turn: a value that is no number,
// none once it is the float Box2D keeps, or beyond what the joint can hold
// (points beyond the physics range, speeds beyond its speeds, a negative
// torque, force, damping or frequency, or a spring too stiff for a float)
// is refused with a trace and changes nothing: no joint, the bodies where
// and as fast as they were (a frequency or point beyond a float put both
// bodies at NaN, untraced). An accepted one is kept as the float it
// becomes, the largest float included, and the bodies stay numbers.
TEST_F(JointTest, EveryNumberOfEveryJointKindIsRefusedWholeOrKeptExactly) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double FMAX = std::numeric_limits<float>::max();
    constexpr double PLACE = 1e7;   // pixels: a body's reach
    constexpr double SPEED = 1e6;   // physics units (or radians) per second
    TraceRecorder trace;
    b2Body* a = box(0, 0);
    b2Body* b = box(5, 0);
    auto state = [&] {
        std::ostringstream out;
        out.precision(9);
        for (b2Body* body : {a, b})
            out << body->GetPosition().x << ',' << body->GetPosition().y << ',' << body->GetAngle() << ','
                << body->GetLinearVelocity().x << ',' << body->GetAngularVelocity() << ' ';
        out << world.GetJointCount() << ' ' << joints->size() << ' ' << joints->nextJointID();
        return out.str();
    };
    const double values[] = {NaN,  INF,  -INF, 1e300, -1e300, 3e9,  -3e9, FMAX, -FMAX, FMAX * 10,
                             -0.0, 0.0,  1.5,  -2.5,  1e6,    -1e6, 1e7,  -1e7, 1e7 + 2, 2e6};
    auto fits = [](double v) { return std::fabs(v) <= FMAX; };
    // A point or axis is handed as floats: a double beyond one arrives as an infinity.
    auto asFloat = [](double v) {
        return std::fabs(v) > FMAX ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(v > 0 ? 1 : -1))
                                   : static_cast<float>(v);
    };
    // What each kind of number takes.
    auto place = [](double v) { return std::isfinite(v) && std::fabs(v) <= PLACE; };
    auto angle = [&](double v) { return fits(v); };
    auto pixels = [&](double v) { return fits(v / 10); };
    auto turning = [](double v) { return std::isfinite(v) && std::fabs(v) <= SPEED; };
    auto moving = [](double v) { return std::isfinite(v) && std::fabs(v / 10) <= SPEED; };
    auto strength = [&](double v) { return fits(v) && v >= 0; };
    // A spring of this frequency and damping ratio on the two boxes: Box2D's own numbers.
    auto spring = [&](double frequency, double ratio) {
        float k = 0, c = 0;
        b2LinearStiffness(k, c, static_cast<float>(frequency), static_cast<float>(ratio), a, b);
        return std::pair{k, c};
    };
    auto springs = [&](double frequency, double ratio) {
        if (!strength(frequency) || !strength(ratio)) return false;
        auto [k, c] = spring(frequency, ratio);
        return std::isfinite(k) && std::isfinite(c);
    };
    struct Entry {
        const char* name;
        int arguments;
        std::function<b2Joint*(int at, double v)> make;
        std::function<bool(int at, double v)> taken;
        std::function<std::string(b2Joint*, int at, double v)> check;
    };
    auto arg = [](int at, int i, double v, double otherwise) { return at == i ? v : otherwise; };
    auto same = [](double got, double want, const char* what) {
        return got == want ? std::string() : std::string(what) + " " + std::to_string(got) + " for " + std::to_string(want);
    };
    // A local point Box2D found again from the world point it became (the
    // Part's way): as near as floats there allow.
    auto near = [](double got, double want, const char* what) {
        const double within = (std::fabs(want) + 10) * 4 * std::numeric_limits<float>::epsilon();
        return std::fabs(got - want) <= within
                   ? std::string()
                   : std::string(what) + " " + std::to_string(got) + " for " + std::to_string(want);
    };
    const Entry entries[] = {
        {"createStickJoint damping, frequency", 2,
         [&](int at, double v) {
             return joints->createStickJoint(a, b, -1, false, arg(at, 0, v, 0.5), arg(at, 1, v, 2));
         },
         [&](int at, double v) { return springs(arg(at, 1, v, 2), arg(at, 0, v, 0.5)); },
         [&](b2Joint* j, int at, double v) {
             auto [k, c] = spring(arg(at, 1, v, 2), arg(at, 0, v, 0.5));
             auto* d = static_cast<b2DistanceJoint*>(j);
             return same(d->GetStiffness(), k, "stiffness") + same(d->GetDamping(), c, "damping");
         }},
        {"createCustomStickJoint x1, y1, x2, y2", 4,
         [&](int at, double v) {
             return joints->createCustomStickJoint(a, arg(at, 0, v, 3), arg(at, 1, v, 4), b, arg(at, 2, v, -3),
                                                   arg(at, 3, v, -4));
         },
         [&](int, double v) { return place(v); },
         [&](b2Joint* j, int at, double v) {
             auto* d = static_cast<b2DistanceJoint*>(j);
             return near(d->GetLocalAnchorA().x, static_cast<float>(arg(at, 0, v, 3) / 10), "x1") +
                    near(d->GetLocalAnchorA().y, static_cast<float>(arg(at, 1, v, 4) / 10), "y1") +
                    near(d->GetLocalAnchorB().x, static_cast<float>(arg(at, 2, v, -3) / 10), "x2") +
                    near(d->GetLocalAnchorB().y, static_cast<float>(arg(at, 3, v, -4) / 10), "y2");
         }},
        {"createHingeJoint point, lower, upper, torque, speed", 6,
         [&](int at, double v) {
             const b2Vec2 point(asFloat(arg(at, 0, v, 5)), asFloat(arg(at, 1, v, -5)));
             // Each limit against the widest other, so that no pair needs ordering.
             return joints->createHingeJoint(a, b, point, -1, false, true, true, arg(at, 2, v, -FMAX),
                                             arg(at, 3, v, FMAX), arg(at, 4, v, 10), arg(at, 5, v, 1));
         },
         [&](int at, double v) {
             // A point is a float of pixels before it is anything else.
             if (at < 2) return fits(v) && place(static_cast<float>(v));
             if (at < 4) return angle(v);
             return at == 4 ? strength(v) : turning(v);
         },
         [&](b2Joint* j, int at, double v) {
             auto* r = static_cast<b2RevoluteJoint*>(j);
             return same(r->GetLocalAnchorA().x, static_cast<float>(static_cast<float>(arg(at, 0, v, 5)) / 10.0), "x") +
                    same(r->GetLocalAnchorA().y, static_cast<float>(static_cast<float>(arg(at, 1, v, -5)) / 10.0), "y") +
                    same(r->GetLowerLimit(), static_cast<float>(arg(at, 2, v, -FMAX)), "lower") +
                    same(r->GetUpperLimit(), static_cast<float>(arg(at, 3, v, FMAX)), "upper") +
                    same(r->GetMaxMotorTorque(), static_cast<float>(arg(at, 4, v, 10)), "torque") +
                    same(r->GetMotorSpeed(), static_cast<float>(arg(at, 5, v, 1)), "speed");
         }},
        {"createSlidingJoint axis, lower, upper, force, speed", 6,
         [&](int at, double v) {
             const b2Vec2 axis(asFloat(arg(at, 0, v, 1)), asFloat(arg(at, 1, v, 0)));
             return joints->createSlidingJoint(a, b, axis, -1, false, true, true, arg(at, 2, v, -FMAX * 10),
                                               arg(at, 3, v, FMAX * 10), arg(at, 4, v, 10), arg(at, 5, v, 20));
         },
         [&](int at, double v) {
             if (at < 2) return fits(v);  // any direction a float gives
             if (at < 4) return pixels(v);
             return at == 4 ? strength(v) : moving(v);
         },
         [&](b2Joint* j, int at, double v) {
             auto* w = static_cast<b2WheelJoint*>(j);
             const b2Vec2 axis = w->GetLocalAxisA();
             std::string e = std::fabs(axis.Length() - 1) < 1e-6 ? "" : "the axis is not a unit";
             if (at < 2 && v != 0 && fits(v))
                 e += axis.x * static_cast<float>(arg(at, 0, v, 1)) + axis.y * static_cast<float>(arg(at, 1, v, 0)) > 0
                          ? ""
                          : " the axis turned";
             return e + same(w->GetLowerLimit(), static_cast<float>(arg(at, 2, v, -FMAX * 10) / 10), "lower") +
                    same(w->GetUpperLimit(), static_cast<float>(arg(at, 3, v, FMAX * 10) / 10), "upper") +
                    same(w->GetMaxMotorTorque(), static_cast<float>(arg(at, 4, v, 10)), "force") +
                    same(w->GetMotorSpeed(), static_cast<float>(arg(at, 5, v, 20) / 10), "speed");
         }},
    };
    int accepted = 0;
    for (const Entry& e : entries) {
        for (int at = 0; at < e.arguments; ++at) {
            for (double v : values) {
                const std::string row = std::string(e.name) + " argument " + std::to_string(at) + " " + std::to_string(v);
                const std::string before = state();
                trace.clear();
                b2Joint* j = e.make(at, v);
                if (!e.taken(at, v)) {
                    EXPECT_EQ(j, nullptr) << row;
                    EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                    EXPECT_TRUE(traced(trace, "refused")) << row;
                    run(3);
                    EXPECT_TRUE(a->GetPosition().IsValid() && b->GetPosition().IsValid()) << row;
                    continue;
                }
                ++accepted;
                ASSERT_NE(j, nullptr) << row;
                EXPECT_EQ(e.check(j, at, v), "") << row;
                run(3);
                EXPECT_TRUE(a->GetPosition().IsValid() && b->GetPosition().IsValid() &&
                            a->GetLinearVelocity().IsValid() && b->GetLinearVelocity().IsValid())
                    << row << ": the bodies left the numbers";
                joints->destroyJoint(j);
                // Back where they were, at rest, for the next row.
                for (b2Body* body : {a, b}) {
                    body->SetTransform(b2Vec2(body == a ? 0.0f : 5.0f, 0), 0);
                    body->SetLinearVelocity(b2Vec2(0, 0));
                    body->SetAngularVelocity(0);
                }
            }
        }
    }
    EXPECT_GT(accepted, 80);
}

// A joint to the world's ground makes the ground body on first use: a
// joint refused for its numbers must not, or the refusal changed the world.
TEST_F(JointTest, AJointToTheGroundRefusedForItsNumbersMakesNoGround) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    TraceRecorder trace;
    b2Body* a = box(0, 0);
    const int bodies = world.GetBodyCount();
    const struct {
        const char* name;
        std::function<b2Joint*()> make;
    } refused[] = {
        {"hinge, lower angle", [&] { return joints->createHingeJoint(a, nullptr, std::nullopt, -1, false, true, false, NaN, 1); }},
        {"hinge, point", [&] { return joints->createHingeJoint(a, nullptr, b2Vec2(1e30f, 0)); }},
        {"hinge, torque", [&] { return joints->createHingeJoint(a, nullptr, std::nullopt, -1, false, false, true, 0, 0, -1, 1); }},
        {"sliding, upper limit", [&] { return joints->createSlidingJoint(a, nullptr, std::nullopt, -1, false, true, false, 0, 1e300); }},
        {"sliding, axis", [&] { return joints->createSlidingJoint(a, nullptr, b2Vec2(std::nanf(""), 1)); }},
        {"sliding, speed", [&] { return joints->createSlidingJoint(a, nullptr, std::nullopt, -1, false, false, true, 0, 0, 1, 1e300); }},
    };
    for (const auto& r : refused) {
        // A fresh table each time: none finds the ground another one made.
        joints = std::make_unique<JointRegistry>(registry);
        joints->setWorld(&world);
        trace.lines.clear();
        EXPECT_EQ(r.make(), nullptr) << r.name;
        EXPECT_EQ(world.GetBodyCount(), bodies) << r.name << " made a body";
        EXPECT_FALSE(trace.lines.empty()) << r.name << " was refused untold";
    }
    ASSERT_TRUE(joints->createHingeJoint(a, nullptr));
    EXPECT_EQ(world.GetBodyCount(), bodies + 1);  // the ground, once taken
    ASSERT_TRUE(joints->createSlidingJoint(a, nullptr));
    EXPECT_EQ(world.GetBodyCount(), bodies + 1);
}

// A caller or the scene's data may give a joint any Int ID: past the top of
// the range, a joint asking for a fresh ID gets the smallest free one from 0.
TEST_F(JointTest, FreshJointIDsAfterTheTopOfTheIntRangeAreTheSmallestFree) {
    b2Body* a = box(0, 0);
    b2Body* b = box(5, 0);
    b2Joint* top = joints->createStickJoint(a, b, INT_MAX);
    ASSERT_TRUE(top);
    EXPECT_EQ(joints->getJointID(top), INT_MAX);
    ASSERT_TRUE(joints->createStickJoint(a, b, 1));
    EXPECT_EQ(joints->getJointID(joints->createStickJoint(a, b)), 0);
    EXPECT_EQ(joints->getJointID(joints->createHingeJoint(a, b)), 2);
    EXPECT_EQ(joints->nextJointID(), 3);
    EXPECT_EQ(joints->getJoint(INT_MAX), top);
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
