#include "physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <limits>
#include <string>

#include "models/actor/Actor.h"
#include "platform/Trace.h"

namespace velmora {

namespace {

PhysicsWorld* currentWorld = nullptr;
// Every live world (tests may hold more than one).
std::vector<PhysicsWorld*> liveWorlds;

bool finite(float v) { return std::isfinite(v); }
bool finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string ownerName(const Actor* a) { return a ? a->toString() : std::string("a body without owner"); }

}  // namespace

std::unique_ptr<b2Shape> cloneShape(const b2Shape* shape) {
    if (!shape) return nullptr;
    switch (shape->GetType()) {
        case b2Shape::e_circle: return std::make_unique<b2CircleShape>(*static_cast<const b2CircleShape*>(shape));
        case b2Shape::e_polygon: return std::make_unique<b2PolygonShape>(*static_cast<const b2PolygonShape*>(shape));
        case b2Shape::e_edge: return std::make_unique<b2EdgeShape>(*static_cast<const b2EdgeShape*>(shape));
        default: return nullptr;  // chains own their vertices: never copied
    }
}

PhysicsWorld::PhysicsWorld(b2Vec2 gravity) : world_(gravity), listener_(*this) {
    world_.SetAllowSleeping(false);
    world_.SetWarmStarting(true);
    world_.SetContinuousPhysics(false);
    world_.SetContactListener(&listener_);
    world_.SetContactFilter(&filter_);
    world_.SetDestructionListener(&goodbye_);
    world_.SetAutoClearForces(true);
    bounds_.lowerBound.Set(0, 0);
    bounds_.upperBound.Set(0, 0);
    currentWorld = this;
    liveWorlds.push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees its bodies without reporting their contacts: the owners
    // forget theirs here, and forget the body, which is not theirs to destroy.
    for (auto& [body, data] : bodies_) {
        Actor* a = data->actor;
        if (!a) continue;
        if (a->body == body) a->body = nullptr;
        a->forgetContacts();
    }
    keys_.clear();
    open_.clear();
    world_.SetContactListener(nullptr);
    world_.SetDestructionListener(nullptr);
    if (currentWorld == this) currentWorld = nullptr;
    std::erase(liveWorlds, this);
}

PhysicsWorld* PhysicsWorld::current() { return currentWorld; }

PhysicsWorld* PhysicsWorld::of(const b2World* world) {
    for (PhysicsWorld* w : liveWorlds)
        if (&w->world_ == world) return w;
    return nullptr;
}

std::function<void(b2Joint*)> PhysicsWorld::jointDestroyed;

void PhysicsWorld::resetStatics() { jointDestroyed = nullptr; }

void PhysicsWorld::Goodbye::SayGoodbye(b2Joint* joint) {
    if (jointDestroyed) jointDestroyed(joint);
}

// ---------------------------------------------------------------- side objects

BodyData* PhysicsWorld::data(const b2Body* body) {
    return body ? reinterpret_cast<BodyData*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

FixtureData* PhysicsWorld::data(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<FixtureData*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) : nullptr;
}

Actor* PhysicsWorld::owner(const b2Fixture* fixture) {
    FixtureData* d = data(fixture);
    return d ? d->actor : nullptr;
}

Actor* PhysicsWorld::owner(const b2Body* body) {
    BodyData* d = data(body);
    return d ? d->actor : nullptr;
}

int PhysicsWorld::bodyGroup(const b2Body* body) {
    BodyData* d = data(body);
    return d ? d->groupID : 3;
}

int PhysicsWorld::groupOf(const b2Fixture* fixture) {
    FixtureData* d = data(fixture);
    if (!d) return 3;
    if (d->groupID == -1000) return bodyGroup(fixture->GetBody());
    return d->groupID;
}

// ---------------------------------------------------------------- bodies and fixtures

b2Body* PhysicsWorld::createBody(Actor* owner, const b2BodyDef& def, int groupID, bool ignoreGravity) {
    if (locked()) {
        platform::trace("createBody refused for " + ownerName(owner) + ": the physics world is stepping");
        return nullptr;
    }
    b2BodyDef d = def;
    auto clean = [&](bool ok, const char* what, auto reset) {
        if (ok) return;
        platform::trace(std::string("Body of ") + ownerName(owner) + ": invalid " + what + ", 0 used");
        reset();
    };
    clean(finite(d.position), "position", [&] { d.position.SetZero(); });
    clean(finite(d.angle), "angle", [&] { d.angle = 0; });
    clean(finite(d.linearVelocity), "linear velocity", [&] { d.linearVelocity.SetZero(); });
    clean(finite(d.angularVelocity), "angular velocity", [&] { d.angularVelocity = 0; });
    clean(finite(d.linearDamping) && d.linearDamping >= 0, "linear damping", [&] { d.linearDamping = 0; });
    clean(finite(d.angularDamping) && d.angularDamping >= 0, "angular damping", [&] { d.angularDamping = 0; });
    clean(finite(d.gravityScale), "gravity scale", [&] { d.gravityScale = 1; });
    d.userData.pointer = 0;

    b2Body* body = world_.CreateBody(&d);
    auto side = std::make_unique<BodyData>();
    side->actor = owner;
    side->body = body;
    side->groupID = groupID;
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(side.get());
    bodies_[body] = std::move(side);
    if (ignoreGravity) setIgnoreGravity(body, true);
    return body;
}

b2Fixture* PhysicsWorld::createFixture(b2Body* body, const b2FixtureDef& def, int groupID) {
    BodyData* bd = data(body);
    if (!body || !bd || !def.shape) return nullptr;
    if (locked()) {
        platform::trace("createFixture refused for " + ownerName(bd->actor) + ": the physics world is stepping");
        return nullptr;
    }
    b2FixtureDef d = def;
    if (!finite(d.density) || d.density < 0) d.density = 0;
    if (d.density > 0 && !massSafe(body, nullptr, d.shape, d.density)) {
        // Still a shape that collides, only without mass of its own.
        platform::trace("A shape of " + ownerName(bd->actor) +
                        " lies too far from its body's centre for a stable mass; it is given none");
        d.density = 0;
    }
    if (!finite(d.friction) || d.friction < 0) d.friction = 0;
    if (!finite(d.restitution) || d.restitution < 0) d.restitution = 0;
    auto side = std::make_unique<FixtureData>();
    side->actor = bd->actor;
    side->groupID = groupID;
    side->body = bd;
    side->base = cloneShape(def.shape);
    d.userData.pointer = reinterpret_cast<uintptr_t>(side.get());
    b2Fixture* fixture = body->CreateFixture(&d);
    bd->fixtures.push_back(std::move(side));
    return fixture;
}

void PhysicsWorld::destroyFixture(b2Fixture* fixture) {
    FixtureData* fd = data(fixture);
    if (!fixture || locked()) return;
    b2Body* body = fixture->GetBody();
    if (!massSafe(body, fixture)) {
        // The remaining shapes cannot be given a stable mass (a rescaled
        // body): they lose theirs rather than abort the process.
        platform::trace("The shapes of " + ownerName(fd ? fd->actor : nullptr) +
                        " lie too far from its body's centre for a stable mass; they are given none");
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(0);
    }
    // Box2D ends the fixture's contacts through the listener, which still
    // reads the side object: it goes after.
    body->DestroyFixture(fixture);
    if (BodyData* bd = data(body))
        std::erase_if(bd->fixtures, [fd](const std::unique_ptr<FixtureData>& f) { return f.get() == fd; });
}

void PhysicsWorld::destroyBody(b2Body* body) {
    auto it = bodies_.find(body);
    if (it == bodies_.end()) return;  // not ours, or gone already
    if (locked()) {
        platform::trace("destroyBody refused for " + ownerName(it->second->actor) + ": the physics world is stepping");
        return;
    }
    world_.DestroyBody(body);
    Actor* a = it->second->actor;
    if (a && a->body == body) a->body = nullptr;
    bodies_.erase(it);
}

bool PhysicsWorld::massSafe(const b2Body* body, const b2Fixture* without, const b2Shape* extra, float extraDensity) {
    if (!body || body->GetType() != b2_dynamicBody) return true;
    // Box2D's own sums, in its order (a new fixture heads the list), in float.
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    auto add = [&](const b2MassData& m) {
        mass += m.mass;
        centre += m.mass * m.center;
        inertia += m.I;
    };
    if (extra && extraDensity > 0) {
        b2MassData m;
        extra->ComputeMass(&m, extraDensity);
        add(m);
    }
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f == without || f->GetDensity() == 0.0f) continue;
        b2MassData m;
        f->GetMassData(&m);
        add(m);
    }
    if (mass > 0) centre *= 1.0f / mass;
    // A shape too large for floats gives an infinite or NaN mass.
    if (!std::isfinite(mass) || !std::isfinite(inertia) || !centre.IsValid()) return false;
    if (!(inertia > 0)) return true;  // Box2D skips the centring
    // With a margin: a result that is all rounding error is no inertia.
    const float centred = inertia - mass * b2Dot(centre, centre);
    return std::isfinite(centred) && centred > inertia * 1e-5f;
}

// ---------------------------------------------------------------- flags

void PhysicsWorld::setIgnoreGravity(b2Body* body, bool flag) {
    BodyData* d = data(body);
    if (!d) return;
    d->ignoreGravity = flag;
    body->SetGravityScale(flag ? 0.0f : 1.0f);
}

void PhysicsWorld::setAlwaysActive(b2Body* body, bool flag) {
    if (BodyData* d = data(body)) d->alwaysActive = flag;
}

void PhysicsWorld::setPaused(b2Body* body, bool flag) {
    BodyData* d = data(body);
    if (!d || d->paused == flag) return;
    d->paused = flag;
    if (!flag && d->holding) {
        d->holding = false;
        if (body->IsEnabled() && currentWorld && !currentWorld->locked()) {
            body->SetAwake(true);
            body->SetLinearVelocity(d->heldVelocity);
            body->SetAngularVelocity(d->heldAngularVelocity);
        }
    }
}

void PhysicsWorld::setRetired(b2Body* body, bool flag) {
    if (BodyData* d = data(body)) d->retired = flag;
}

bool PhysicsWorld::isIgnoringGravity(const b2Body* body) {
    const BodyData* d = data(body);
    return d && d->ignoreGravity;
}

bool PhysicsWorld::isAlwaysActive(const b2Body* body) {
    const BodyData* d = data(body);
    return d && d->alwaysActive;
}

bool PhysicsWorld::isPaused(const b2Body* body) {
    const BodyData* d = data(body);
    return d && d->paused;
}

void PhysicsWorld::setPositionFast(b2Body* body, const b2Vec2& position) {
    if (!body) return;
    if (locked()) {
        platform::trace("setPositionFast refused for " + ownerName(owner(body)) + ": the physics world is stepping");
        return;
    }
    // Box2D asserts on positions that are not finite.
    if (!finite(position)) {
        platform::trace("setPositionFast refused for " + ownerName(owner(body)) + ": the position is not finite");
        return;
    }
    body->SetTransform(position, body->GetAngle());
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::applyRules() {
    const b2Vec2 lo = bounds_.lowerBound, hi = bounds_.upperBound;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody) continue;  // never seeds an island: never switched
        BodyData* d = data(b);
        if (!d || d->retired) continue;
        if (!d->alwaysActive) {
            const b2Vec2& p = b->GetPosition();
            const float left = p.x + d->origin.x, top = p.y + d->origin.y;
            const float right = left + d->size.x, bottom = top + d->size.y;
            if (!b->IsEnabled()) {
                if (lo.x <= right && lo.y <= bottom && left <= hi.x && top <= hi.y) {
                    b->SetEnabled(true);
                    b->SetAwake(true);
                } else {
                    continue;
                }
            } else if (b->IsAwake() && !d->paused && (lo.x > right || lo.y > bottom || left > hi.x || top > hi.y)) {
                // Only a body that would move this step is switched off (one
                // asleep or paused stays as it is). Box2D ends the body's
                // contacts here, through the listener.
                b->SetAwake(false);
                b->SetEnabled(false);
                continue;
            }
        }
        if (d->paused && b->IsAwake()) {
            if (!d->holding) {
                d->holding = true;
                d->heldVelocity = b->GetLinearVelocity();
                d->heldAngularVelocity = b->GetAngularVelocity();
            }
            // Asleep it seeds no island, so it stays where it is; a body that
            // pushes into it takes it into its island, which wakes and moves
            // it. Box2D empties a sleeping body's speed, which would throw
            // away, at every step, the push it took in the step before: the
            // pusher would lose its momentum to it again and again and stop
            // dead. Its linear speed is given back without waking it (its
            // own field, written through Box2D's reference to it); Box2D
            // offers no such way for the angular speed, which a push starts
            // again each step.
            const b2Vec2 carried = b->GetLinearVelocity();
            b->SetAwake(false);
            const_cast<b2Vec2&>(b->GetLinearVelocity()) = carried;
        }
    }
}

void PhysicsWorld::step(int velocityIterations, int positionIterations) {
    if (locked()) return;
    applyRules();
    before_.clear();
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        before_.push_back({b, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity()});
    world_.Step(STEP_SECONDS, velocityIterations, positionIterations);
    // A body whose motion the solver made NaN or infinite goes back to where
    // it was, at rest: NaN would spread to every body it touches.
    for (const Motion& m : before_) {
        b2Body* b = m.body;
        if (b->GetPosition().IsValid() && std::isfinite(b->GetAngle()) && b->GetLinearVelocity().IsValid() &&
            std::isfinite(b->GetAngularVelocity()))
            continue;
        platform::trace("The physics step broke the motion of " + ownerName(owner(b)) + "; it is put back at rest");
        b->SetTransform(m.position, m.angle);
        b->SetLinearVelocity(b2Vec2(0, 0));
        b->SetAngularVelocity(0);
    }
}

// ---------------------------------------------------------------- contacts

std::optional<int> PhysicsWorld::keyOf(const b2Contact* contact) const {
    auto it = keys_.find(contact);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

int PhysicsWorld::number(b2Contact* contact) {
    // The counter is an Int that runs for the whole process: past the
    // largest Int it starts again at 0 (an overflow would be undefined, and
    // a negative key could pass for "never numbered"), skipping the keys of
    // contacts still open in this world, so that no two open contacts share
    // a key however long the run.
    int key;
    do {
        if (ContactListener::KEY_LOCK < 0) ContactListener::KEY_LOCK = 0;
        key = ContactListener::KEY_LOCK;
        ContactListener::KEY_LOCK = key == std::numeric_limits<int>::max() ? 0 : key + 1;
    } while (open_.contains(key));
    keys_[contact] = key;
    open_.insert(key);
    return key;
}

std::optional<int> PhysicsWorld::unnumber(b2Contact* contact) {
    auto it = keys_.find(contact);
    if (it == keys_.end()) return std::nullopt;
    const int key = it->second;
    keys_.erase(it);
    open_.erase(key);
    return key;
}

}  // namespace velmora
