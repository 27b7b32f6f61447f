// Actor: the normal-physics side — contacts filed by the contact listener,
// their collision events, and the body's properties and shapes.
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/collision/CollisionPoint.h"
#include "physics/ActorBody.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

bool normal(const Actor& a) { return a.physicsMode == PhysicsMode::NORMAL_PHYSICS && a.body; }

float phys(double pixels) { return static_cast<float>(pixels / Engine::physicsScale); }

// A shape's numbers become floats of physics units: one that is no number,
// or whose physics units pass the largest float, is refused with a trace in
// either physics mode (an actor without a body takes no shape at all, but a
// number that is none is told whatever the mode).
bool refusedShape(const char* operation, const Actor& a, std::initializer_list<double> pixels) {
    for (double v : pixels)
        if (numbers::refusedAs<float>(operation, a.toString(), {std::isfinite(v) ? v / Engine::physicsScale : v},
                                      "the shape's number (in physics units)"))
            return true;
    return false;
}

// A number the body's floats can hold.
bool bodyNumber(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

// Refills the event's points from the manifold, by their count. Box2D's
// world manifold holds exactly pointCount valid points (none for a sensor),
// so the count is what tells a point from an unused slot; telling them apart
// by a zero coordinate would also drop, with its side flags, a real contact
// point that lies on the world's x = 0 or y = 0 line.
void fillPoints(Collision& event, const b2WorldManifold& wm, int count) {
    auto& points = *event.points;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = wm.points[i];
        if (static_cast<std::size_t>(i) < points.size()) {
            CollisionPoint* cp = points[static_cast<std::size_t>(i)];
            cp->x = p.x;
            cp->y = p.y;
            cp->normalX = wm.normal.x;
            cp->normalY = wm.normal.y;
        } else {
            points.push_back(CollisionPoint::get(p.x, p.y, wm.normal.x, wm.normal.y));
        }
    }
    while (points.size() > static_cast<std::size_t>(count)) {
        CollisionPoint::free(points.back());
        points.pop_back();
    }
}

}  // namespace

// ---------------------------------------------------------------- contacts

void Actor::addContact(int key, b2Contact* contact) {
    if (contacts.emplace(key, contact).second) ++contactCount;
}

void Actor::removeContact(int key) {
    auto e = collisions.find(key);
    if (e != collisions.end()) {
        Collision* event = e->second;
        collisions.erase(e);
        --collisionsCount;
        // Deferred while the event is being delivered: it stays whole for the listeners still to come.
        Collision::dropWithPoints(event);
    }
    if (contacts.erase(key)) --contactCount;
}

void Actor::forgetContacts() {
    for (auto& [key, event] : collisions) Collision::dropWithPoints(event);
    collisions.clear();
    contacts.clear();
    regionContacts.clear();
    contactCount = 0;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS) collisionsCount = 0;
}

void Actor::handleCollisions() {
    if (contactCount >= 1) {
        for (auto& [key, contact] : contacts) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int count = contact->GetManifold()->pointCount;
            auto found = collisions.find(key);
            if (found != collisions.end()) {
                fillPoints(*found->second, wm, count);
                continue;
            }
            b2Fixture* fa = contact->GetFixtureA();
            b2Fixture* fb = contact->GetFixtureB();
            Actor* ownerA = PhysicsWorld::owner(fa);
            Actor* ownerB = PhysicsWorld::owner(fb);
            const bool thisIsA = ownerA == this;
            Actor* other = thisIsA ? ownerB : ownerA;
            b2Fixture* thisShape = thisIsA ? fa : fb;
            b2Fixture* otherShape = thisIsA ? fb : fa;

            Collision* e = Collision::get();
            e->thisActor = this;
            e->otherActor = other;
            e->thisShape = thisShape;
            e->otherShape = otherShape;
            e->actorA = ownerA;
            e->actorB = ownerB;
            collisions[key] = e;
            ++collisionsCount;

            // Points by their count (a sensor contact has none); side flags from the normal.
            fillPoints(*e, wm, count);
            if (count > 0) {
                const float nx = wm.normal.x, ny = wm.normal.y;
                const b2Body* bodyA = fa->GetBody();
                const b2Body* bodyB = fb->GetBody();
                auto sides = [&](const b2Body* b, bool& top, bool& left, bool& bottom, bool& right) {
                    if (!b) return;
                    const float s = b == bodyA ? 1.0f : (b == bodyB ? -1.0f : 0.0f);
                    if (s == 0) return;
                    bottom = bottom || s * ny > 0;
                    top = top || s * ny < 0;
                    left = left || s * nx < 0;
                    right = right || s * nx > 0;
                };
                sides(body, e->thisFromTop, e->thisFromLeft, e->thisFromBottom, e->thisFromRight);
                sides(other ? other->body : nullptr, e->otherFromTop, e->otherFromLeft, e->otherFromBottom,
                      e->otherFromRight);
            }
            // Kind flags once per event, sensors included.
            if (other) {
                e->thisCollidedWithActor = other->groupID != 1 && other->groupID != -2 && !other->isTerrainRegion;
                e->thisCollidedWithTerrain = other->isTerrainRegion;
                e->thisCollidedWithTile = other->groupID == 1;
            }
            e->otherCollidedWithActor = groupID != 1 && groupID != -2 && !isTerrainRegion;
            e->otherCollidedWithTerrain = isTerrainRegion;
            e->otherCollidedWithTile = groupID == 1;
            e->thisCollidedWithSensor = otherShape->IsSensor();
            e->otherCollidedWithSensor = thisShape->IsSensor();
            const std::string* response = Collision::response(PhysicsWorld::bodyGroup(fa->GetBody()),
                                                              PhysicsWorld::bodyGroup(fb->GetBody()));
            // Told as in simple physics: an event that blocks is solid (left
            // false it would call every physics contact a pass-through one).
            e->solidCollision = !thisShape->IsSensor() && !otherShape->IsSensor() && !(response && *response == "sensor");
        }
    }
    if (collisionsCount < 1 || collisions.empty()) return;
    // Listeners may end contacts (recycling an actor, changing an animation):
    // walk the keys, and look each event up again before delivering it.
    std::vector<int> keys;
    keys.reserve(collisions.size());
    for (const auto& [key, e] : collisions) keys.push_back(key);
    for (int key : keys) {
        if (destroyed || recycled) return;
        auto it = collisions.find(key);
        if (it == collisions.end()) continue;
        Collision* e = it->second;
        auto* other = static_cast<Actor*>(e->otherActor);
        if (!e->thisActor || !other || !handlesCollisions || !other->handlesCollisions) continue;
        deliverCollision(*e);
    }
}

// ---------------------------------------------------------------- body properties

double Actor::getMass() const { return normal(*this) && hasMassData ? md.mass : 0; }

void Actor::setMass(double mass) {
    // The number is told in either mode, before it is known whether a body takes it.
    if (!PhysicsWorld::usableMass(mass)) {
        platform::trace("setMass refused for " + toString() + ": not a finite number within the physics range");
        return;
    }
    if (!normal(*this) || !hasMassData) return;
    md.mass = static_cast<float>(mass);
    body->SetMassData(&md);
}

double Actor::getAngularMass() const { return normal(*this) && hasMassData ? md.I : 0; }

void Actor::setAngularMass(double inertia) {
    if (!PhysicsWorld::usableMass(inertia)) {
        platform::trace("setAngularMass refused for " + toString() + ": not a finite number within the physics range");
        return;
    }
    if (!normal(*this) || !hasMassData) return;
    md.I = static_cast<float>(inertia);
    body->SetMassData(&md);
}

double Actor::getLinearDamping() const { return normal(*this) ? body->GetLinearDamping() : 0; }

void Actor::setLinearDamping(double damping) {
    // A negative damping divides by zero inside the solver.
    if (!bodyNumber(damping) || damping < 0)
        return platform::trace("setLinearDamping refused for " + toString() + ": not a finite number of 0 or more");
    if (!normal(*this)) return;
    body->SetLinearDamping(static_cast<float>(damping));
}

double Actor::getAngularDamping() const { return normal(*this) ? body->GetAngularDamping() : 0; }

void Actor::setAngularDamping(double damping) {
    if (!bodyNumber(damping) || damping < 0)
        return platform::trace("setAngularDamping refused for " + toString() + ": not a finite number of 0 or more");
    if (!normal(*this)) return;
    body->SetAngularDamping(static_cast<float>(damping));
}

double Actor::getFriction() const {
    if (!normal(*this) || !body->GetFixtureList()) return 0;
    return body->GetFixtureList()->GetFriction();
}

void Actor::setFriction(double friction) {
    // Box2D mixes two frictions by the square root of their product.
    if (!bodyNumber(friction) || friction < 0)
        return platform::trace("setFriction refused for " + toString() + ": not a finite number of 0 or more");
    if (!normal(*this)) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(static_cast<float>(friction));
}

double Actor::getBounciness() const {
    if (!normal(*this) || !body->GetFixtureList()) return 0;
    return body->GetFixtureList()->GetRestitution();
}

void Actor::setBounciness(double bounciness) {
    if (!bodyNumber(bounciness) || bounciness < 0)
        return platform::trace("setBounciness refused for " + toString() + ": not a finite number of 0 or more");
    if (!normal(*this)) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(static_cast<float>(bounciness));
}

double Actor::getPhysicsWidth() const { return cacheWidth / Engine::physicsScale; }

double Actor::getPhysicsHeight() const { return cacheHeight / Engine::physicsScale; }

bool Actor::ignoresGravity() const {
    if (normal(*this))
        if (const BodyData* d = PhysicsWorld::data(body)) return d->ignoreGravity;
    return ignoreGravity;
}

void Actor::setIgnoreGravity(bool b) {
    ignoreGravity = b;
    if (normal(*this)) PhysicsWorld::setIgnoreGravity(body, b);
}

void Actor::enableRotation() {
    if (normal(*this)) {
        // Turning needs an inertia; a body whose shapes cannot give it a stable one stays fixed.
        if (body->IsFixedRotation() && !PhysicsWorld::massSafe(body))
            return platform::trace("enableRotation refused for " + toString() +
                                   ": its shapes lie too far from its centre for a stable mass");
        body->SetFixedRotation(false);
    } else
        fixedRotation = false;
}

void Actor::disableRotation() {
    if (normal(*this))
        body->SetFixedRotation(true);
    else
        fixedRotation = true;
}

// ---------------------------------------------------------------- shapes

b2Fixture* Actor::addCircularShape(double x, double y, double r) {
    if (refusedShape("addCircularShape", *this, {x, y, r})) return nullptr;
    if (!normal(*this)) return nullptr;
    auto circle = ShapeFactory::circle(b2Vec2(phys(x), phys(y)), phys(r), toString());
    if (!circle) return nullptr;
    return ActorBody::createFixture(*this, *circle);
}

b2Fixture* Actor::addRectangularShape(double x, double y, double w, double h) {
    if (refusedShape("addRectangularShape", *this, {x, y, w, h})) return nullptr;
    if (!normal(*this)) return nullptr;
    const float x0 = phys(x - std::floor(cacheWidth * 0.5) - currOffset.x);
    const float y0 = phys(y - std::floor(cacheHeight * 0.5) - currOffset.y);
    const float w1 = phys(w), h1 = phys(h);
    const b2Vec2 v[4] = {{x0, y0}, {x0 + w1, y0}, {x0 + w1, y0 + h1}, {x0, y0 + h1}};
    auto pieces = ShapeFactory::polygon(v, toString());
    if (pieces.empty()) return nullptr;
    return ActorBody::createFixture(*this, pieces.front());
}

b2Fixture* Actor::addPolygonalShape(const std::vector<b2Vec2>& vertices) {
    if (!normal(*this)) return nullptr;
    b2Fixture* last = nullptr;
    for (const b2PolygonShape& piece : ShapeFactory::polygon(vertices, toString()))
        if (b2Fixture* f = ActorBody::createFixture(*this, piece)) last = f;
    return last;
}

void Actor::addVertex(std::vector<b2Vec2>& vertices, double x, double y) const {
    if (refusedShape("addVertex", *this, {x, y})) return;
    vertices.emplace_back(phys(x - std::floor(cacheWidth * 0.5) - currOffset.x),
                          phys(y - std::floor(cacheHeight * 0.5) - currOffset.y));
}

b2Fixture* Actor::getLastCreatedFixture() const { return normal(*this) ? body->GetFixtureList() : nullptr; }

void Actor::scaleBody(double scaleX, double scaleY) {
    if (numbers::refused("scaleBody", toString(), {scaleX, scaleY}, numbers::FLOAT, "the scale")) return;
    if (normal(*this)) ActorBody::scaleBody(*this, scaleX, scaleY);
}

void Actor::initFromBody(const BodyDef& def) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        platform::trace("initFromBody refused for " + toString() + ": there is no physics world");
        return;
    }
    // A second body would leave the first one in the world with nobody to end it.
    if (body) {
        platform::trace("initFromBody refused for " + toString() + ": it has a body already");
        return;
    }
    ownBodyDef = std::make_shared<BodyDef>(def);
    ownBodyDef->allowSleep = false;
    bodyDef = ownBodyDef.get();
    body = w->createBody(this, *ownBodyDef, ownBodyDef->groupID, ownBodyDef->ignoreGravity);
}

b2Body* Actor::initBody(int group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                        const std::vector<std::shared_ptr<const b2Shape>>& shapes, bool array) {
    if (!PhysicsWorld::current()) {
        platform::trace("initBody refused for " + toString() + ": there is no physics world");
        return nullptr;
    }
    if (body) {
        platform::trace("initBody refused for " + toString() + ": it has a body already");
        return nullptr;
    }
    return ActorBody::initBody(*this, group, isSensor, isStationary, isKinematic, canRotate, shapes, array);
}

b2Fixture* Actor::createFixture(const b2Shape& shape) { return ActorBody::createFixture(*this, shape); }

std::optional<b2PolygonShape> Actor::createBox(double width, double height) const {
    if (refusedShape("createBox", *this, {width * 0.5, height * 0.5})) return std::nullopt;
    return ShapeFactory::box(phys(width * 0.5), phys(height * 0.5), b2Vec2(0, 0), 0, toString());
}

bool Actor::scaleShape(b2Shape& shape, b2Vec2 center, double factor) {
    if (!std::isfinite(factor)) {
        platform::trace("scaleShape refused: the factor is not a finite number");
        return false;
    }
    if (shape.GetType() == b2Shape::e_circle) {
        // A circle is the same about its centre whatever the sign of the factor.
        shape.m_radius = static_cast<float>(shape.m_radius * std::fabs(factor));
        return true;
    }
    if (shape.GetType() != b2Shape::e_polygon) return true;
    auto& polygon = static_cast<b2PolygonShape&>(shape);
    std::vector<b2Vec2> points;
    for (int i = 0; i < polygon.m_count; ++i) {
        const b2Vec2 v = polygon.m_vertices[i];
        points.emplace_back(static_cast<float>(center.x + (v.x - center.x) * factor),
                            static_cast<float>(center.y + (v.y - center.y) * factor));
    }
    // Box2D aborts on a polygon it cannot set (a factor of 0 collapses it):
    // the shape factory checks it first.
    std::vector<b2PolygonShape> pieces = ShapeFactory::polygon(points, "scaleShape");
    if (pieces.size() != 1) {
        platform::trace("scaleShape refused: the scaled polygon is not one convex shape");
        return false;
    }
    polygon = pieces.front();
    return true;
}

}  // namespace velmora
