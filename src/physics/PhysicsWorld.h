#pragma once
// PhysicsWorld: the Box2D world of one scene, with the engine's rules around
// its step. The engine owns it (Engine::world) from the scene load to the
// scene cleanup; PhysicsWorld::current() reaches the live one.
//
// Bodies and fixtures carry side objects (BodyData, FixtureData) that this
// world owns; Box2D's user data holds their address. Every body and fixture
// that the engine makes goes through createBody / createFixture so that it
// has one. A body has one owner and one destruction: destroyBody (an actor
// going), or the world's own destruction, which tells each owner that its
// body is gone and clears the owner's contact tables.
//
// Contacts are numbered when they begin (ContactListener::KEY_LOCK) and kept
// in a table b2Contact* -> key; ending a contact that has no number (never
// began, or ended already) does nothing.
//
// Before each Box2D step the engine's rules run: awake, unpaused bodies
// outside the screen bounds are put to sleep and disabled, disabled ones
// that came back are enabled and woken, paused bodies are held asleep.
// Gravity-free bodies have a gravity scale of 0. Nothing here changes the
// world while it is locked.
#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "physics/ContactFilter.h"
#include "physics/ContactListener.h"

namespace velmora {

class Actor;
struct BodyData;

// A copy of a circle, polygon or edge shape (null for other shapes).
std::unique_ptr<b2Shape> cloneShape(const b2Shape* shape);

// What the engine adds to a fixture.
struct FixtureData {
    Actor* actor = nullptr;  // the owner (user data of the fixture)
    int groupID = 3;         // -1000: the body's group
    BodyData* body = nullptr;
    // The fixture's shape at the scale baseScale, kept so that rescaling
    // always starts from it (never from an already scaled shape).
    std::unique_ptr<b2Shape> base;
    b2Vec2 baseScale{1, 1};
};

// What the engine adds to a body.
struct BodyData {
    Actor* actor = nullptr;  // the owner
    b2Body* body = nullptr;
    int groupID = 3;
    b2Vec2 origin{0, 0};  // from the body position to the image's top-left corner, physics units
    b2Vec2 size{0, 0};    // the image's size, physics units
    bool ignoreGravity = false;
    bool alwaysActive = false;
    bool paused = false;
    bool retired = false;  // in the recycling pool: the screen bounds never wake it
    // A paused body's motion, given back when it is unpaused.
    bool holding = false;
    b2Vec2 heldVelocity{0, 0};
    float heldAngularVelocity = 0;
    bool scaleRefused = false;  // the last rescale was skipped (traced once)
    std::vector<std::unique_ptr<FixtureData>> fixtures;
};

class PhysicsWorld {
public:
    static constexpr float STEP_SECONDS = 0.01f;
    // Masses and rotational inertias the solver handles: far smaller or
    // larger ones give impulses that overflow into NaN (0 or less: Box2D's own).
    static constexpr float MIN_MASS = 1e-6f;
    static constexpr float MAX_MASS = 1e9f;
    static bool usableMass(double m) { return std::isfinite(m) && (m <= 0 || (m >= MIN_MASS && m <= MAX_MASS)); }

    explicit PhysicsWorld(b2Vec2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The live world (the running scene's), or null.
    static PhysicsWorld* current();
    // The engine's world around a Box2D world, or null for a world the engine did not make.
    static PhysicsWorld* of(const b2World* world);

    b2World& world() { return world_; }
    const b2World& world() const { return world_; }
    bool locked() const { return world_.IsLocked(); }

    // ---- side objects
    static BodyData* data(const b2Body* body);
    static FixtureData* data(const b2Fixture* fixture);
    // The owner of a fixture or body (null for bodies the engine did not make).
    static Actor* owner(const b2Fixture* fixture);
    static Actor* owner(const b2Body* body);
    // The fixture's group with -1000 resolved to its body's group.
    static int groupOf(const b2Fixture* fixture);
    static int bodyGroup(const b2Body* body);

    // ---- bodies and fixtures (null while the world is locked; traced)
    // The definition is cleaned first: values Box2D would assert on
    // (non-finite position, angle or speeds, negative damping) become 0.
    b2Body* createBody(Actor* owner, const b2BodyDef& def, int groupID, bool ignoreGravity = false);
    b2Fixture* createFixture(b2Body* body, const b2FixtureDef& def, int groupID);
    void destroyFixture(b2Fixture* fixture);
    // Whether Box2D can compute the dynamic body's rotational inertia about
    // its centre of mass without cancelling it to zero or below (its
    // assertion would abort the process): with `extra` (of that density)
    // added and `without` left out. A tiny shape far from the body's origin
    // is such a case, and so is a shape too large for a finite mass.
    static bool massSafe(const b2Body* body, const b2Fixture* without = nullptr, const b2Shape* extra = nullptr,
                         float extraDensity = 0);
    // Ends the body's contacts (Box2D reports them to the listener) and destroys it.
    void destroyBody(b2Body* body);

    // ---- the engine's body flags
    static void setIgnoreGravity(b2Body* body, bool flag);
    static void setAlwaysActive(b2Body* body, bool flag);
    static void setPaused(b2Body* body, bool flag);
    static void setRetired(b2Body* body, bool flag);
    static bool isIgnoringGravity(const b2Body* body);
    static bool isAlwaysActive(const b2Body* body);
    static bool isPaused(const b2Body* body);
    // Puts the body at the position without waking it (its centre of mass
    // follows). Box2D offers no way to leave its fixtures behind in the
    // broad phase, so they move with it (the next step would have moved
    // them anyway). Refused, with a trace, while the world is stepping.
    void setPositionFast(b2Body* body, const b2Vec2& position);

    // ---- screen bounds and the step
    void setScreenBounds(const b2AABB& box) { bounds_ = box; }
    const b2AABB& getScreenBounds() const { return bounds_; }
    // The engine's rules, then one Box2D step of 0.01 s with the given iterations.
    void step(int velocityIterations = 3, int positionIterations = 3);
    // Only the rules (for tests and for the step).
    void applyRules();

    // ---- contacts
    // The contact's number, or none when it has none.
    std::optional<int> keyOf(const b2Contact* contact) const;
    // Numbers a contact; returns the new key (never negative, never the key
    // of another open contact of this world).
    int number(b2Contact* contact);
    // Takes the contact's number away; none when it had none.
    std::optional<int> unnumber(b2Contact* contact);
    std::size_t numberedContacts() const { return keys_.size(); }

    ContactListener& listener() { return listener_; }

    // Told when Box2D destroys a joint because one of its bodies went (the
    // owner of the joint tables drops it). Class-level: reset by resetStatics.
    static std::function<void(b2Joint*)> jointDestroyed;
    static void resetStatics();

private:
    struct Goodbye : b2DestructionListener {
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture*) override {}
    };

    b2World world_;
    ContactListener listener_;
    ContactFilter filter_;
    Goodbye goodbye_;
    b2AABB bounds_;
    std::unordered_map<const b2Contact*, int> keys_;
    std::unordered_set<int> open_;  // the keys in keys_
    std::unordered_map<const b2Body*, std::unique_ptr<BodyData>> bodies_;
    // Each body's motion before the step, to put back a body the solver
    // broke (extreme values can still meet there).
    struct Motion {
        b2Body* body;
        b2Vec2 position;
        float angle;
        b2Vec2 velocity;
        float angularVelocity;
    };
    std::vector<Motion> before_;
};

}  // namespace velmora
