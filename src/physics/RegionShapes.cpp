#include "physics/RegionShapes.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora::RegionShapes {

namespace {

// The engine's world around a body's Box2D world: every region and terrain
// body carries the engine's side objects, which the contact listener, the
// filter and the step rules read.
PhysicsWorld* engineWorld(const b2World* world, const Actor& owner) {
    PhysicsWorld* w = PhysicsWorld::of(world);
    if (!w) platform::trace("A body for " + owner.toString() + " was refused: not the engine's physics world");
    return w;
}

b2Fixture* addOne(PhysicsWorld& world, b2Body& body, const b2Shape& shape, const FixtureSpec& spec) {
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = spec.sensor;
    def.friction = spec.friction;
    def.density = spec.density;
    def.restitution = spec.restitution;
    return world.createFixture(&body, def, spec.groupID);
}

}  // namespace

b2Body* createBody(b2World& world, Actor& owner, b2BodyType type, int groupID, b2Vec2 position) {
    PhysicsWorld* w = engineWorld(&world, owner);
    if (!w) return nullptr;
    if (world.IsLocked()) {
        platform::trace("A body for " + owner.toString() + " was refused: the physics world is stepping");
        return nullptr;
    }
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.fixedRotation = true;
    def.allowSleep = false;
    b2Body* body = w->createBody(&owner, def, groupID, true);
    // Regions and terrain are simulated wherever the camera is: the screen
    // bounds never switch them off (an off-screen region still sees actors
    // that are always simulated enter it).
    if (body) PhysicsWorld::setAlwaysActive(body, true);
    return body;
}

int addFixtures(b2Body& body, Actor& owner, const RegionShape& shape, const FixtureSpec& spec,
                std::string_view what) {
    PhysicsWorld* w = engineWorld(body.GetWorld(), owner);
    if (!w) return 0;
    if (body.GetWorld()->IsLocked()) {
        platform::trace(std::string(what) + ": a shape was refused, the physics world is stepping");
        return 0;
    }
    if (const auto* c = std::get_if<b2CircleShape>(&shape)) {
        auto valid = ShapeFactory::circle(c->m_p, c->m_radius, what);
        if (!valid) return 0;
        return addOne(*w, body, *valid, spec) ? 1 : 0;
    }
    const auto& p = std::get<b2PolygonShape>(shape);
    const int count = std::clamp(p.m_count, 0, b2_maxPolygonVertices);
    int added = 0;
    for (const auto& piece : ShapeFactory::polygon(std::span<const b2Vec2>(p.m_vertices, count), what))
        if (addOne(*w, body, piece, spec)) ++added;
    return added;
}

Extent addShapes(b2Body& body, Actor& owner, const std::vector<RegionShape>& shapes, const FixtureSpec& spec,
                 std::string_view what) {
    Extent extent;
    if (shapes.empty()) return extent;
    if (const auto* c = std::get_if<b2CircleShape>(&shapes.front())) {
        extent.circle = true;
        if (addFixtures(body, owner, *c, spec, what) > 0) {
            extent.empty = false;
            extent.width = extent.height = c->m_radius * 2 * Engine::physicsScale;
        }
        return extent;
    }
    // One fixture per convex piece; the size covers the shapes that gave any.
    Bounds b;
    for (const auto& s : shapes)
        if (addFixtures(body, owner, s, spec, what) > 0) b.include(s);
    if (b.empty) return extent;
    extent.empty = false;
    extent.width = b.pixelWidth();
    extent.height = b.pixelHeight();
    return extent;
}

bool resize(Actor& owner, bool circle, double width, double height, const FixtureSpec& spec, std::string_view what) {
    b2Body* body = owner.body;
    if (!body || !body->GetFixtureList()) {
        platform::trace("setRegionSize refused: " + owner.toString() + " has no physics shape to resize");
        return false;
    }
    if (body->GetWorld()->IsLocked()) {
        platform::trace("setRegionSize refused: the physics world is stepping");
        return false;
    }
    const float w = static_cast<float>(width / Engine::physicsScale);
    const float h = static_cast<float>(height / Engine::physicsScale);
    const std::string sizeWhat = std::string(what) + " size";
    std::optional<RegionShape> shape;
    if (circle) {
        if (auto c = ShapeFactory::circle(b2Vec2(0, 0), w * 0.5f, sizeWhat)) shape = *c;
    } else if (auto box = ShapeFactory::box(w * 0.5f, h * 0.5f, b2Vec2(0, 0), 0, sizeWhat)) {
        shape = *box;
    }
    if (!shape) return false;  // traced by the factory: the old shape stays
    destroyFixtures(*body);
    addFixtures(*body, owner, *shape, spec, what);
    return true;
}

// ---------------------------------------------------------------- the number rule

namespace {

void traceRefused(std::string_view operation, std::string_view subject, const std::string& why) {
    std::string line(operation);
    line += " refused";
    if (!subject.empty()) line += " for " + std::string(subject);
    platform::trace(line + ": " + why);
}

std::string pixels(double v) { return Value::formatFloat(v); }

// A box side as the shape factory sees it: the half extent in float, doubled.
bool boxSide(double v) {
    const double halfExtent = v / Engine::physicsScale * 0.5;
    // In range before the float conversion, which has none beyond a float.
    if (!(std::fabs(halfExtent) <= ShapeFactory::MAX_EXTENT)) return false;
    const float half = static_cast<float>(halfExtent);
    return half * 2 >= ShapeFactory::MERGE_DISTANCE && half <= ShapeFactory::MAX_EXTENT;
}

}  // namespace

bool refusedPlace(std::string_view operation, std::string_view subject, double x, double y, bool body, double bodyX,
                  double bodyY) {
    if (numbers::refusedPlace(operation, subject, {x, y})) return true;
    if (!body) return false;
    const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
    for (double v : {bodyX, bodyY}) {
        if (numbers::usable(v, range)) continue;
        traceRefused(operation, subject,
                     "the position " + pixels(v) + " of its body is not within the physics range of " + pixels(range) +
                         " pixels");
        return true;
    }
    return false;
}

bool refusedSide(std::string_view operation, std::string_view subject, std::string_view what, double value) {
    if (boxSide(value)) return false;
    traceRefused(operation, subject,
                 std::string(what) + " " + pixels(value) + " is not a size from " +
                     pixels(ShapeFactory::MERGE_DISTANCE * Engine::physicsScale) + " to " +
                     pixels(2.0 * ShapeFactory::MAX_EXTENT * Engine::physicsScale) + " pixels");
    return true;
}

bool refusedBoxSize(std::string_view operation, std::string_view subject, double width, double height) {
    return refusedSide(operation, subject, "the width", width) || refusedSide(operation, subject, "the height", height);
}

bool refusedRadius(std::string_view operation, std::string_view subject, double radius) {
    const double units = radius / Engine::physicsScale;
    // In range before the float conversion, which has none beyond a float.
    const float r = std::fabs(units) <= ShapeFactory::MAX_EXTENT ? static_cast<float>(units) : 0.0f;
    if (r > 0.0f && r <= ShapeFactory::MAX_EXTENT) return false;
    traceRefused(operation, subject,
                 "the radius " + pixels(radius) + " is not a size above 0 and up to " +
                     pixels(static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale) + " pixels");
    return true;
}

std::optional<std::pair<double, double>> extentOf(const RegionShape& shape, std::string_view what) {
    if (const auto* c = std::get_if<b2CircleShape>(&shape)) {
        if (!ShapeFactory::circle(c->m_p, c->m_radius, what)) return std::nullopt;
        const double d = c->m_radius * 2 * Engine::physicsScale;
        return std::pair{d, d};
    }
    const auto& p = std::get<b2PolygonShape>(shape);
    const int count = std::clamp(p.m_count, 0, b2_maxPolygonVertices);
    if (ShapeFactory::polygon(std::span<const b2Vec2>(p.m_vertices, count), what).empty()) return std::nullopt;
    Bounds b;
    b.include(shape);
    return std::pair{static_cast<double>(b.pixelWidth()), static_cast<double>(b.pixelHeight())};
}

void centreOn(Actor& owner, const Actor& other) {
    // The formula handed down, setX(other.realX + other.cacheWidth / 2), added
    // half the other's size to its origin point: a zone that follows the
    // player sat beside it, so the next update reported the player leaving.
    // The follower's centre goes on the other's centre instead, in both modes
    // and for every origin point and kind: realX is the centre only for a
    // centred origin, and a region's or terrain's realX does not follow its
    // body, while getXCenter reads the body with physics and takes the
    // origin's offset off without.
    const double cx = other.getXCenter(), cy = other.getYCenter();
    if (owner.physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        // With a body, setXY of a region or terrain places its centre, both
        // coordinates or neither (a place beyond the physics range).
        owner.setXY(cx, cy);
    } else {
        // Without, they place the left and top edges of its box.
        owner.setX(cx - std::floor(owner.cacheWidth * 0.5));
        owner.setY(cy - std::floor(owner.cacheHeight * 0.5));
    }
}

Actor* ownerOf(const b2Body& body) { return PhysicsWorld::owner(&body); }

void destroyFixtures(b2Body& body) {
    PhysicsWorld* w = PhysicsWorld::of(body.GetWorld());
    if (!w || w->locked()) return;
    while (b2Fixture* f = body.GetFixtureList()) w->destroyFixture(f);
}

void destroyBody(Actor& owner) {
    if (!owner.body) return;
    if (PhysicsWorld* w = PhysicsWorld::of(owner.body->GetWorld())) w->destroyBody(owner.body);
    owner.body = nullptr;
}

// ---------------------------------------------------------------- bounds

void Bounds::include(const RegionShape& shape) {
    auto add = [this](float x0, float y0, float x1, float y1) {
        if (empty) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            empty = false;
            return;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    };
    if (const auto* c = std::get_if<b2CircleShape>(&shape)) {
        add(c->m_p.x - c->m_radius, c->m_p.y - c->m_radius, c->m_p.x + c->m_radius, c->m_p.y + c->m_radius);
        return;
    }
    const auto& p = std::get<b2PolygonShape>(shape);
    for (int i = 0; i < std::clamp(p.m_count, 0, b2_maxPolygonVertices); ++i)
        add(p.m_vertices[i].x, p.m_vertices[i].y, p.m_vertices[i].x, p.m_vertices[i].y);
}

int Bounds::pixelWidth() const {
    return empty ? 0 : static_cast<int>(std::floor(std::fabs(maxX - minX) * Engine::physicsScale + 0.5));
}

int Bounds::pixelHeight() const {
    return empty ? 0 : static_cast<int>(std::floor(std::fabs(maxY - minY) * Engine::physicsScale + 0.5));
}

bool refusedResize(const Actor& owner, bool circle, double oldWidth, double oldHeight, double width, double height) {
    const std::string subject = owner.toString();
    // Both numbers before anything changes: a circle uses only the width
    // for its shape but keeps the height as its own.
    if (circle ? refusedRadius("setRegionSize", subject, width / 2) ||
                     refusedSide("setRegionSize", subject, "the height", height)
               : refusedBoxSize("setRegionSize", subject, width, height))
        return true;
    // The top-left corner stays: the centre of the new size must be a place
    // its body can take, or the shape would change and the move be refused.
    if (!owner.body) return false;
    const double left = owner.body->GetPosition().x * Engine::physicsScale - oldWidth / 2;
    const double top = owner.body->GetPosition().y * Engine::physicsScale - oldHeight / 2;
    return refusedPlace("setRegionSize", subject, left, top, true, left + width / 2, top + height / 2);
}

}  // namespace velmora::RegionShapes
