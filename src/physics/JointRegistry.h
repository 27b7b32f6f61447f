#pragma once
// JointRegistry: the engine's table of the running scene's physics joints by
// ID: stick (distance), hinge (revolute) and sliding (line) joints made
// from the scene's joint definitions and on script request, their look-up
// and destruction, and their cleanup at scene end (before the world goes).
//
// Box2D drops a body's joints itself when the body is destroyed; an entry
// whose joint is gone is noticed on use (each joint's user data points at
// its entry) and forgotten, never dereferenced.
//
// Points and sizes given in pixels are divided by Engine::physicsScale.
// Every value is checked before it reaches Box2D: null or equal bodies,
// bodies of another world and a locked world are refused with a trace, and
// so is every number the joint cannot hold, tested as the float Box2D keeps:
// no number or none a float holds, a point beyond the physics range, a
// motor speed beyond a body's speeds, a negative torque, force, damping or
// frequency, a spring too stiff for a float. No script or data can trip a
// Box2D assertion or leave its bodies at NaN.
#include <map>
#include <memory>
#include <optional>

#include <box2d/b2_math.h>

#include "models/scene/SceneDefs.h"
#include "utils/Object.h"

class b2Body;
class b2DistanceJoint;
class b2Joint;
class b2WheelJoint;
class b2RevoluteJoint;
class b2World;

namespace velmora {

class Actor;
class ActorRegistry;

class JointRegistry {
public:
    // `actors` (may be null) finds the placed actors that scene joints join.
    explicit JointRegistry(ActorRegistry* actors);
    ~JointRegistry();
    JointRegistry(const JointRegistry&) = delete;
    JointRegistry& operator=(const JointRegistry&) = delete;

    ActorRegistry* actors;

    // The scene's world: a new one drops the joints of the old one (they went with it).
    void setWorld(b2World* world);
    b2World* world() const { return world_; }

    // ---- scene lifecycle
    // After the placed actors exist: one joint per definition (nothing without a world).
    void loadJoints(const std::map<int, JointDef>& defs);
    // Destroys every joint still in the world and the ground body; the table empties.
    void clearScene();

    // ---- creation; null when refused (traced)
    b2DistanceJoint* createStickJoint(b2Body* one, b2Body* two, int jointID = -1, bool collide = false,
                                      double damping = 0, double frequency = 0);
    // (x1, y1) and (x2, y2): pixels from each body's origin.
    b2DistanceJoint* createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2);
    // `two` null: the world's ground. `point`: pixels from body one's origin (null: its centre of mass).
    b2RevoluteJoint* createHingeJoint(b2Body* one, b2Body* two = nullptr, std::optional<b2Vec2> point = std::nullopt,
                                      int jointID = -1, bool collide = false, bool limit = false, bool motor = false,
                                      double lower = 0, double upper = 0, double torque = 0, double speed = 0);
    // `two` null: the world's ground. `axis` null: (1, 0). lower, upper and speed in pixels.
    // A line joint: body two moves along the axis of body one and turns
    // freely. Box2D 2.4 has it as its wheel joint with the spring off; the
    // wheel joint's own motor turns the body, so the line joint's motor
    // (along the axis) is the engine's: see applySlidingMotors. Its speed
    // (physics units per second) and force stay in the joint's motor speed
    // and maximum motor torque, with Box2D's own (turning) motor left off.
    b2WheelJoint* createSlidingJoint(b2Body* one, b2Body* two = nullptr, std::optional<b2Vec2> axis = std::nullopt,
                                         int jointID = -1, bool collide = false, bool limit = false, bool motor = false,
                                         double lower = 0, double upper = 0, double force = 0, double speed = 0);

    // Before each world step: the motor of every sliding joint that has one
    // pushes its bodies along the axis toward the motor speed, with at most
    // the motor force, as the line joint's motor did.
    void applySlidingMotors(float seconds);

    // ---- look-up and removal
    b2Joint* getJoint(int ID);
    // The ID of a joint of this table, or -1.
    int getJointID(const b2Joint* joint);
    void destroyJoint(b2Joint* joint);
    int nextJointID();
    std::size_t size();

    // The static body that stands for "no second body" (made on first use).
    b2Body* groundBody();

private:
    struct Entry {
        int ID = -1;
        b2Joint* joint = nullptr;
        Ref<Actor> actor1, actor2;
        bool slidingMotor = false;  // a sliding joint whose motor is on
    };
    bool usable(b2Body* body, const char* operation) const;
    // Whether the entry's joint is still in the world.
    bool alive(const Entry& entry) const;
    void pruneDead();
    b2Joint* enter(b2Joint* joint, std::unique_ptr<Entry> entry, int jointID);
    // Where a stick or sliding joint holds a static body: the middle of its actor, local frame.
    b2Vec2 staticAnchor(const b2Body& body) const;

    b2World* world_ = nullptr;
    b2Body* ground_ = nullptr;
    std::map<int, std::unique_ptr<Entry>> joints_;
};

}  // namespace velmora
