#include "physics/JointRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "physics/RegionShapes.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/NextID.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

float toPhysical(double pixels) { return static_cast<float>(pixels / Engine::physicsScale); }

// The numbers of a joint, each as Box2D keeps it: a float. Tested on the
// float each one becomes, not only on the double it was (finite doubles
// beyond a float became infinities inside Box2D and put both bodies at NaN),
// and on what the joint can hold. Each refusal is traced with the operation
// and the number; the joint is then not made.
struct JointNumbers {
    const char* operation;
    bool refused = false;

    void refuse(const char* what, double v, const std::string& why) {
        if (refused) return;
        refused = true;
        platform::trace(std::string(operation) + " refused: " + what + " " + Value::formatFloat(v) + " " + why);
    }
    // Any number a float holds (angles, limits), tested before the
    // conversion (a double beyond a float has no float: undefined, and
    // infinite in practice).
    void fits(const char* what, double v) {
        if (!numbers::usable(v, numbers::FLOAT)) refuse(what, v, "is not a number a float holds");
    }
    // A strength of a motor or spring: a float, not negative.
    void strength(const char* what, double v) {
        fits(what, v);
        if (!refused && v < 0) refuse(what, v, "is negative");
    }
    // A point of a body, pixels: within the physics range, as a body's place is.
    void place(const char* what, double pixels) {
        const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
        if (!numbers::usable(pixels, range))
            refuse(what, pixels, "is not a place within the physics range of " + Value::formatFloat(range) + " pixels");
    }
    // A motor's speed (physics units or radians per second): within the
    // speeds a body can have; beyond, its impulses overflow to NaN.
    void speed(const char* what, double v) {
        if (!numbers::usable(v, ShapeFactory::MAX_EXTENT))
            refuse(what, v, "is not a speed within " + Value::formatFloat(ShapeFactory::MAX_EXTENT));
    }
};

// Normalises in place, scaled by the larger part first: the square of a
// float near its largest is infinite, and Box2D's Normalize then gave a
// direction of (0, 0). False when there is no direction.
bool normalise(b2Vec2& v) {
    const float larger = std::max(std::fabs(v.x), std::fabs(v.y));
    if (!(larger > 0) || !std::isfinite(larger)) return false;
    v *= 1.0f / larger;
    return v.Normalize() >= b2_epsilon;
}

// Limits given the wrong way round are put in order (Box2D would solve them as an empty range).
void order(double& lower, double& upper, const char* operation) {
    if (lower <= upper) return;
    platform::trace(std::string(operation) + ": the lower limit " + std::to_string(lower) +
                    " is above the upper limit " + std::to_string(upper) + "; they were swapped");
    std::swap(lower, upper);
}

}  // namespace

JointRegistry::JointRegistry(ActorRegistry* actorRegistry) : actors(actorRegistry) {}

JointRegistry::~JointRegistry() { clearScene(); }

void JointRegistry::setWorld(b2World* world) {
    if (world == world_) return;
    // The old world's joints and ground went with it (or go with the scene's cleanup).
    joints_.clear();
    ground_ = nullptr;
    world_ = world;
}

void JointRegistry::clearScene() {
    if (world_ && !world_->IsLocked()) {
        for (auto& [id, e] : joints_)
            if (alive(*e)) world_->DestroyJoint(e->joint);
        if (ground_) world_->DestroyBody(ground_);
    }
    joints_.clear();
    ground_ = nullptr;
}

b2Body* JointRegistry::groundBody() {
    if (!world_) return nullptr;
    if (ground_) {
        // Still there? A script may have emptied the world.
        for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
            if (b == ground_) return ground_;
        ground_ = nullptr;
    }
    if (world_->IsLocked()) return nullptr;
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_->CreateBody(&def);
    return ground_;
}

// ---------------------------------------------------------------- checks and the table

bool JointRegistry::usable(b2Body* body, const char* operation) const {
    if (!world_) {
        platform::trace(std::string(operation) + " refused: the scene has no physics world");
        return false;
    }
    if (!body) {
        platform::trace(std::string(operation) + " refused: a body is missing");
        return false;
    }
    if (body->GetWorld() != world_) {
        platform::trace(std::string(operation) + " refused: a body belongs to another physics world");
        return false;
    }
    if (world_->IsLocked()) {
        platform::trace(std::string(operation) + " refused: the physics world is stepping");
        return false;
    }
    return true;
}

bool JointRegistry::alive(const Entry& entry) const {
    if (!world_ || !entry.joint) return false;
    const auto self = reinterpret_cast<uintptr_t>(&entry);
    for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext())
        if (j == entry.joint) return j->GetUserData().pointer == self;
    return false;
}

void JointRegistry::pruneDead() {
    if (joints_.empty()) return;
    std::unordered_set<uintptr_t> live;
    if (world_)
        for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext()) live.insert(j->GetUserData().pointer);
    std::erase_if(joints_, [&live](const auto& kv) {
        return !live.contains(reinterpret_cast<uintptr_t>(kv.second.get()));
    });
}

b2Joint* JointRegistry::enter(b2Joint* joint, std::unique_ptr<Entry> entry, int jointID) {
    if (!joint) return nullptr;
    pruneDead();
    if (jointID != -1 && joints_.contains(jointID)) {
        const int fresh = nextJointID();
        platform::trace("Joint ID " + std::to_string(jointID) + " is taken; the new joint gets ID " +
                        std::to_string(fresh));
        jointID = fresh;
    }
    const int ID = jointID == -1 ? nextJointID() : jointID;
    entry->ID = ID;
    entry->joint = joint;
    joints_[ID] = std::move(entry);
    return joint;
}

b2Joint* JointRegistry::getJoint(int ID) {
    auto it = joints_.find(ID);
    if (it == joints_.end()) return nullptr;
    if (!alive(*it->second)) {
        joints_.erase(it);
        return nullptr;
    }
    return it->second->joint;
}

int JointRegistry::getJointID(const b2Joint* joint) {
    if (!joint) return -1;
    pruneDead();
    for (const auto& [id, e] : joints_)
        if (e->joint == joint) return id;
    return -1;
}

void JointRegistry::destroyJoint(b2Joint* joint) {
    const int ID = getJointID(joint);
    if (ID == -1) {
        platform::trace("destroyJoint refused: the joint is not one of the scene's joints");
        return;
    }
    if (world_->IsLocked()) {
        platform::trace("destroyJoint refused: the physics world is stepping");
        return;
    }
    world_->DestroyJoint(joint);
    joints_.erase(ID);
}

int JointRegistry::nextJointID() {
    pruneDead();
    return nextFreeID(joints_, -1);
}

std::size_t JointRegistry::size() {
    pruneDead();
    return joints_.size();
}

b2Vec2 JointRegistry::staticAnchor(const b2Body& body) const {
    const Actor* a = RegionShapes::ownerOf(body);
    if (!a) return body.GetLocalCenter();
    // Regions and terrain sit on their centre; other actors on their origin point.
    if (a->isRegion || a->isTerrainRegion) return b2Vec2(0, 0);
    const double w = a->cacheWidth, h = a->cacheHeight;
    return b2Vec2(toPhysical(w * 0.5 - std::floor(w * 0.5) - a->currOffset.x),
                  toPhysical(h * 0.5 - std::floor(h * 0.5) - a->currOffset.y));
}

// ---------------------------------------------------------------- creation

b2DistanceJoint* JointRegistry::createStickJoint(b2Body* one, b2Body* two, int jointID, bool collide,
                                                 double damping, double frequency) {
    if (!usable(one, "createStickJoint") || !usable(two, "createStickJoint")) return nullptr;
    if (one == two) {
        platform::trace("createStickJoint refused: a body cannot be joined to itself");
        return nullptr;
    }
    JointNumbers n{"createStickJoint"};
    n.strength("the damping", damping);
    n.strength("the frequency", frequency);
    if (n.refused) return nullptr;
    // The spring's own numbers: a frequency or damping a float holds may
    // still give a stiffness that none does.
    float stiffness = 0, dampingCoefficient = 0;
    b2LinearStiffness(stiffness, dampingCoefficient, static_cast<float>(frequency), static_cast<float>(damping), one, two);
    if (!std::isfinite(stiffness) || !std::isfinite(dampingCoefficient)) {
        platform::trace("createStickJoint refused: the frequency " + Value::formatFloat(frequency) + " and damping " +
                        Value::formatFloat(damping) + " give a spring beyond what a float holds");
        return nullptr;
    }
    auto local = [this](const b2Body& b) { return b.GetType() == b2_staticBody ? staticAnchor(b) : b.GetLocalCenter(); };
    b2DistanceJointDef def;
    def.Initialize(one, two, one->GetWorldPoint(local(*one)), two->GetWorldPoint(local(*two)));
    def.collideConnected = collide;
    def.stiffness = stiffness;
    def.damping = dampingCoefficient;
    if (def.stiffness > 0) {
        // A spring: free to stretch and shrink around its rest length.
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    }
    auto entry = std::make_unique<Entry>();
    entry->actor1 = RegionShapes::ownerOf(*one);
    entry->actor2 = RegionShapes::ownerOf(*two);
    def.userData.pointer = reinterpret_cast<uintptr_t>(entry.get());
    return static_cast<b2DistanceJoint*>(enter(world_->CreateJoint(&def), std::move(entry), jointID));
}

b2DistanceJoint* JointRegistry::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2,
                                                       double y2) {
    if (!usable(one, "createCustomStickJoint") || !usable(two, "createCustomStickJoint")) return nullptr;
    if (one == two) {
        platform::trace("createCustomStickJoint refused: a body cannot be joined to itself");
        return nullptr;
    }
    JointNumbers n{"createCustomStickJoint"};
    n.place("x1", x1);
    n.place("y1", y1);
    n.place("x2", x2);
    n.place("y2", y2);
    if (n.refused) return nullptr;
    b2DistanceJointDef def;
    def.Initialize(one, two, one->GetWorldPoint(b2Vec2(toPhysical(x1), toPhysical(y1))),
                   two->GetWorldPoint(b2Vec2(toPhysical(x2), toPhysical(y2))));
    auto entry = std::make_unique<Entry>();
    entry->actor1 = RegionShapes::ownerOf(*one);
    entry->actor2 = RegionShapes::ownerOf(*two);
    def.userData.pointer = reinterpret_cast<uintptr_t>(entry.get());
    return static_cast<b2DistanceJoint*>(enter(world_->CreateJoint(&def), std::move(entry), -1));
}

b2RevoluteJoint* JointRegistry::createHingeJoint(b2Body* one, b2Body* two, std::optional<b2Vec2> point, int jointID,
                                                 bool collide, bool limit, bool motor, double lower, double upper,
                                                 double torque, double speed) {
    if (!usable(one, "createHingeJoint")) return nullptr;
    // The numbers before the ground: a refused joint leaves the world as it was.
    JointNumbers n{"createHingeJoint"};
    if (point) {
        n.place("the point's x", point->x);
        n.place("the point's y", point->y);
    }
    n.fits("the lower angle", lower);
    n.fits("the upper angle", upper);
    n.strength("the motor's torque", torque);
    n.speed("the motor's speed", speed);
    if (n.refused) return nullptr;
    if (!two) two = groundBody();
    if (!usable(two, "createHingeJoint")) return nullptr;
    if (one == two) {
        platform::trace("createHingeJoint refused: a body cannot be joined to itself");
        return nullptr;
    }
    order(lower, upper, "createHingeJoint");
    // The point is in pixels; without one the hinge sits on body one's centre of mass.
    const b2Vec2 anchor = point ? b2Vec2(toPhysical(point->x), toPhysical(point->y)) : one->GetLocalCenter();
    b2RevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    def.localAnchorA = anchor;
    def.localAnchorB = two->GetLocalPoint(one->GetWorldPoint(anchor));
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.enableMotor = motor;
    def.lowerAngle = static_cast<float>(lower);
    def.upperAngle = static_cast<float>(upper);
    def.maxMotorTorque = static_cast<float>(torque);
    def.motorSpeed = static_cast<float>(speed);
    auto entry = std::make_unique<Entry>();
    entry->actor1 = RegionShapes::ownerOf(*one);
    entry->actor2 = RegionShapes::ownerOf(*two);
    def.userData.pointer = reinterpret_cast<uintptr_t>(entry.get());
    return static_cast<b2RevoluteJoint*>(enter(world_->CreateJoint(&def), std::move(entry), jointID));
}

b2WheelJoint* JointRegistry::createSlidingJoint(b2Body* one, b2Body* two, std::optional<b2Vec2> axis,
                                                    int jointID, bool collide, bool limit, bool motor, double lower,
                                                    double upper, double force, double speed) {
    if (!usable(one, "createSlidingJoint")) return nullptr;
    // The numbers before the ground: a refused joint leaves the world as it was.
    JointNumbers n{"createSlidingJoint"};
    if (axis) {
        n.fits("the axis's x", axis->x);
        n.fits("the axis's y", axis->y);
    }
    n.fits("the lower limit (physics units)", lower / Engine::physicsScale);
    n.fits("the upper limit (physics units)", upper / Engine::physicsScale);
    n.strength("the motor's force", force);
    n.speed("the motor's speed (physics units)", speed / Engine::physicsScale);
    if (n.refused) return nullptr;
    if (!two) two = groundBody();
    if (!usable(two, "createSlidingJoint")) return nullptr;
    if (one == two) {
        platform::trace("createSlidingJoint refused: a body cannot be joined to itself");
        return nullptr;
    }
    order(lower, upper, "createSlidingJoint");
    b2Vec2 unit = axis.value_or(b2Vec2(1, 0));
    if (!normalise(unit)) {
        platform::trace("createSlidingJoint: the axis has no direction; (1, 0) is used");
        unit.Set(1, 0);
    }
    const b2Vec2 anchor = one->GetType() == b2_staticBody && RegionShapes::ownerOf(*one)
                              ? one->GetWorldPoint(staticAnchor(*one))
                              : one->GetWorldCenter();
    b2WheelJointDef def;
    def.Initialize(one, two, anchor, unit);
    // The line joint: no spring along the axis, rotation free.
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.lowerTranslation = toPhysical(lower);
    def.upperTranslation = toPhysical(upper);
    // The linear motor's values; Box2D's turning motor stays off (see the header).
    def.enableMotor = false;
    def.maxMotorTorque = static_cast<float>(force);
    def.motorSpeed = toPhysical(speed);
    auto entry = std::make_unique<Entry>();
    entry->actor1 = RegionShapes::ownerOf(*one);
    entry->actor2 = RegionShapes::ownerOf(*two);
    entry->slidingMotor = motor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(entry.get());
    return static_cast<b2WheelJoint*>(enter(world_->CreateJoint(&def), std::move(entry), jointID));
}

void JointRegistry::applySlidingMotors(float seconds) {
    if (!world_ || world_->IsLocked() || seconds <= 0) return;
    for (auto& [id, e] : joints_) {
        if (!e->slidingMotor || !alive(*e) || e->joint->GetType() != e_wheelJoint) continue;
        auto* j = static_cast<b2WheelJoint*>(e->joint);
        b2Body* a = j->GetBodyA();
        b2Body* b = j->GetBodyB();
        auto inverseMass = [](const b2Body* body) {
            return body->GetType() == b2_dynamicBody && body->GetMass() > 0 ? 1 / body->GetMass() : 0.0f;
        };
        const float invA = inverseMass(a), invB = inverseMass(b);
        if (invA + invB <= 0) continue;
        // The force that brings the speed along the axis to the motor speed
        // in this step, within the motor force.
        const float maxForce = j->GetMaxMotorTorque();
        float force = (j->GetMotorSpeed() - j->GetJointLinearSpeed()) / ((invA + invB) * seconds);
        force = b2Clamp(force, -maxForce, maxForce);
        const b2Vec2 axis = a->GetWorldVector(j->GetLocalAxisA());
        b->ApplyForce(force * axis, b->GetWorldCenter(), true);
        a->ApplyForce(-force * axis, a->GetWorldCenter(), true);
    }
}

// ---------------------------------------------------------------- from the scene

void JointRegistry::loadJoints(const std::map<int, JointDef>& defs) {
    if (Engine::NO_PHYSICS || !world_) return;
    auto bodyOf = [this](int actorID) -> b2Body* {
        Actor* a = actors ? actors->getActor(actorID) : nullptr;
        return a ? a->body : nullptr;
    };
    for (const auto& [key, d] : defs) {
        b2Body* one = bodyOf(d.actor1);
        const bool toGround = d.actor2 == -1 && d.kind != JointDef::Kind::STICK;
        b2Body* two = toGround ? nullptr : bodyOf(d.actor2);
        if (!one || (!toGround && !two)) {
            platform::trace("Joint " + std::to_string(d.ID) + " (" + d.name + ") was skipped: actor " +
                            std::to_string(one ? d.actor2 : d.actor1) + " has no physics body");
            continue;
        }
        switch (d.kind) {
            case JointDef::Kind::HINGE: {
                // Stored motor speeds turn the other way round.
                createHingeJoint(one, two, std::nullopt, d.ID, d.collideConnected, d.enableLimit, d.enableMotor,
                                 d.lower, d.upper, d.maxMotorTorque, -d.motorSpeed);
                break;
            }
            case JointDef::Kind::SLIDING:
                createSlidingJoint(one, two, b2Vec2(static_cast<float>(d.axisX), static_cast<float>(d.axisY)), d.ID,
                                   d.collideConnected, d.enableLimit, d.enableMotor, d.lower, d.upper,
                                   d.maxMotorForce, d.motorSpeed);
                break;
            case JointDef::Kind::STICK:
                createStickJoint(one, two, d.ID, d.collideConnected);
                break;
        }
    }
}

}  // namespace velmora
