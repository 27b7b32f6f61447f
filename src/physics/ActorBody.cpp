/*
 * Gives actors their Box2D bodies and keeps them in step with animation, scale and recycling. A
 * body starts from a type definition with a placeholder fixture, or from plain shapes; refit then
 * swaps its fixtures for an animation's, and scaleBody reshapes them in place. The actor carries
 * the shared state: body, bodyDef, stored mass data and bodyScale, which refit puts back to 1 and
 * createFixture records on new fixtures. Refitting, scaling, retiring and reviving do nothing
 * while the world is locked, since Box2D forbids such changes during a step.
 */
#include "physics/ActorBody.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "graphics/BitmapAnimation.h"
#include "models/resource/Animation.h"
#include "models/actor/Actor.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"

namespace velmora {

namespace {

float phys(double pixels) { return static_cast<float>(pixels / Engine::physicsScale); }

// A copy of the shape moved by d (polygons keep their normals).
std::unique_ptr<b2Shape> moved(const b2Shape& shape, b2Vec2 d) {
    // Works on a clone because the source shape belongs to the animation's fixture definitions and
    // serves later refits too. Shape types without a case below come back unmoved.
    std::unique_ptr<b2Shape> copy = cloneShape(&shape);
    if (!copy) return nullptr;
    switch (copy->GetType()) {
        case b2Shape::e_circle: static_cast<b2CircleShape*>(copy.get())->m_p += d; break;
        case b2Shape::e_polygon: {
            auto* p = static_cast<b2PolygonShape*>(copy.get());
            for (int i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
            p->m_centroid += d;
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<b2EdgeShape*>(copy.get());
            // Vertices 1 and 2 are the edge; 0 and 3 are its neighbours, used for one-sided
            // collision, and must keep their place relative to it.
            e->m_vertex0 += d;
            e->m_vertex1 += d;
            e->m_vertex2 += d;
            e->m_vertex3 += d;
            break;
        }
        default: break;
    }
    return copy;
}

// Compares bounding boxes only, so two shapes can count as overlapping without touching.
bool overlaps(const b2Fixture* a, const b2Fixture* b) {
    // Computed from the shapes: a disabled body's fixtures have no broad-phase boxes.
    b2AABB ba, bb;
    a->GetShape()->ComputeAABB(&ba, a->GetBody()->GetTransform(), 0);
    b->GetShape()->ComputeAABB(&bb, b->GetBody()->GetTransform(), 0);
    return b2TestOverlap(ba, bb);
}

}  // namespace

void ActorBody::build(Actor& actor, const ActorArgs& args) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        platform::trace("No physics world: " + actor.toString() + " has no body");
        return;
    }
    if (args.bodyDef) {
        const BodyDef& bd = *args.bodyDef;
        // Box2D's continuous physics is a switch for the whole world; bullets depend on it, so one
        // bullet type turns it on for everybody.
        if (bd.bullet) w->world().SetContinuousPhysics(true);
        // A copy, so that switching sleep off does not alter the type's definition, which other
        // actors may use.
        b2BodyDef def = bd;
        def.allowSleep = false;
        actor.bodyDef = args.bodyDef;
        actor.body = w->createBody(&actor, def, args.groupID, bd.ignoreGravity || args.ignoreGravity);
        if (!actor.body) return;
        if (auto box = ShapeFactory::box(1, 1, b2Vec2(0, 0), 0, actor.toString())) {
            b2FixtureDef fd;
            fd.shape = &*box;
            fd.density = 0.1f;
            w->createFixture(actor.body, fd, 3);
        }
        // A damaged type's mass would make the body's motion NaN: 0 lets Box2D take its own.
        auto massValue = [&](double v, const char* what) {
            if (PhysicsWorld::usableMass(v)) return static_cast<float>(v);
            platform::trace("Body of " + actor.toString() + ": invalid " + what + ", 0 used");
            return 0.0f;
        };
        actor.md.mass = massValue(bd.mass, "mass");
        actor.md.I = massValue(bd.aMass, "rotational inertia");
        actor.md.center.SetZero();
        // The mass data stays with the actor because Box2D works the mass out again from the
        // fixtures whenever they change; refit uses this flag to put the type's values back.
        actor.hasMassData = true;
        actor.body->SetMassData(&actor.md);
        actor.bodyScale.setTo(1, 1);
        return;
    }
    // Copies the list, so the fallback box of the actor's own size can be added without changing
    // the arguments.
    std::vector<std::shared_ptr<const b2Shape>> shapes = args.shapes;
    if (shapes.empty()) {
        auto box = ShapeFactory::box(phys(args.width * 0.5), phys(args.height * 0.5), b2Vec2(0, 0), 0, actor.toString());
        if (box) shapes.push_back(std::make_shared<b2PolygonShape>(*box));
    }
    initBody(actor, args.groupID, args.sensor, args.stationary, args.kinematic, args.canRotate, shapes,
             args.shapeArray);
}

b2Body* ActorBody::initBody(Actor& actor, int groupID, bool isSensor, bool isStationary, bool isKinematic,
                            bool canRotate, const std::vector<std::shared_ptr<const b2Shape>>& shapes, bool array) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return nullptr;
    auto def = std::make_shared<BodyDef>();
    def->groupID = groupID;
    def->position.Set(phys(actor.realX), phys(actor.realY));
    def->angle = 0;
    def->fixedRotation = !canRotate;
    def->allowSleep = false;
    // Stationary wins when both flags are set.
    def->type = isStationary ? b2_staticBody : isKinematic ? b2_kinematicBody : b2_dynamicBody;
    b2Body* body = w->createBody(&actor, *def, groupID);
    if (!body) return nullptr;
    actor.body = body;
    // ownBodyDef holds the ownership and bodyDef only points into it, so the definition must stay
    // owned for as long as bodyDef is used.
    actor.ownBodyDef = def;
    actor.bodyDef = def.get();
    for (const auto& shape : shapes) {
        if (!shape) continue;
        b2FixtureDef fd;
        fd.shape = shape.get();
        fd.friction = 1.0f;
        fd.density = 0.1f;
        fd.restitution = 0;
        // Fixtures made from an array are solid, whatever isSensor says.
        fd.isSensor = array ? false : isSensor;
        w->createFixture(body, fd, array ? 1 : -1000);
        // Without array, the first shape that is not null becomes the only fixture; null entries
        // before it are skipped.
        if (!array) break;
    }
    return body;
}

// Swaps the fixtures in a fixed order: note the regions, end the contacts, destroy the old
// fixtures, create the new ones, then enter the regions again. The regions have to be noted first
// because the contacts that reveal them go with the old fixtures.
void ActorBody::refit(Actor& actor, const std::string& animation, double ox, double oy) {
    PhysicsWorld* w = PhysicsWorld::current();
    b2Body* body = actor.body;
    if (!w || !body || w->locked()) return;

    // Regions the actor is in, then every contact ends through the listener.
    std::vector<Actor*> regions;
    // Takes contacts whose boxes meet without the shapes touching as well; only touching ones can
    // put a region on the other list. Ending them after the walk keeps the listener's work out of
    // the loop over Box2D's own list.
    std::vector<b2Contact*> ending;
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        ending.push_back(c);
        if (!c->IsTouching()) continue;
        Actor* other = PhysicsWorld::owner(c->GetFixtureA());
        if (other == &actor) other = PhysicsWorld::owner(c->GetFixtureB());
        if (other && other->isRegion && std::find(regions.begin(), regions.end(), other) == regions.end())
            regions.push_back(other);
    }
    for (b2Contact* c : ending) w->listener().EndContact(c);
    actor.forgetContacts();

    while (b2Fixture* f = body->GetFixtureList()) w->destroyFixture(f);

    // The body's image box (origin and size) is set by the animation change itself, refit or not.
    BodyData* bd = PhysicsWorld::data(body);
    auto defs = actor.fixtureMap.find(animation);
    // An animation with no entry leaves the body without fixtures; the scale and the regions are
    // then left alone further down.
    if (defs != actor.fixtureMap.end() && defs->second) {
        const b2Vec2 d(phys(ox), phys(oy));
        // Without a definition, or with a friction not below the largest double, the fixtures keep
        // Box2D's defaults: friction 0.2 and no bounce.
        const bool useType = actor.bodyDef && actor.bodyDef->friction < std::numeric_limits<double>::max();
        for (const auto& [id, def] : *defs->second) {
            // A split polygon gives one fixture per convex piece.
            std::vector<const b2Shape*> pieces;
            for (const auto& piece : def.shapes) pieces.push_back(piece.get());
            if (pieces.empty() && def.shape) pieces.push_back(def.shape);
            for (const b2Shape* piece : pieces) {
                std::unique_ptr<b2Shape> shape = moved(*piece, d);
                if (!shape) continue;
                b2FixtureDef fd;
                if (useType) {
                    fd.friction = actor.bodyDef->friction;
                    fd.restitution = actor.bodyDef->bounciness;
                }
                fd.density = def.density;
                fd.isSensor = def.isSensor;
                // Box2D clones the shape when it creates a fixture, so the moved copy may be freed
                // at the end of this pass.
                fd.shape = shape.get();
                w->createFixture(body, fd, def.groupID);
            }
        }
    }

    // Box2D puts new fixtures at the head of its list, so this is the one created last.
    if (b2Fixture* first = body->GetFixtureList()) {
        // The new fixtures have the animation's plain size, so any other scale has to be applied
        // again through scaleBody after a refit.
        actor.bodyScale.setTo(1, 1);
        if (bd) bd->scaleRefused = false;
        // Ending the contacts took the actor out of its regions; those it still overlaps get it
        // back at once.
        for (Actor* region : regions) {
            b2Fixture* rf = region->body ? region->body->GetFixtureList() : nullptr;
            if (rf && overlaps(rf, first)) region->regionAddActor(actor);
        }
    }
    if (actor.hasMassData) body->SetMassData(&actor.md);
}

// Works in two passes: the first computes every new shape into changes, the second writes them.
// One degenerate shape therefore refuses the whole scale and leaves the body as it was, never half
// scaled.
void ActorBody::scaleBody(Actor& actor, double scaleX, double scaleY) {
    b2Body* body = actor.body;
    PhysicsWorld* w = PhysicsWorld::current();
    if (!body || !w || w->locked()) return;
    BodyData* bd = PhysicsWorld::data(body);
    // The centre of mass is the fixed point of the scaling, in body coordinates.
    const b2Vec2 c = body->GetLocalCenter();

    struct Change {
        b2Fixture* fixture;
        std::vector<b2Vec2> points;  // polygon vertices, or edge v0..v3
        b2Vec2 center;
        float radius;
        const b2Shape* exact;  // the unscaled shape, given back as it is
    };
    std::vector<Change> changes;
    bool degenerate = !std::isfinite(scaleX) || !std::isfinite(scaleY);
    for (b2Fixture* f = body->GetFixtureList(); f && !degenerate; f = f->GetNext()) {
        FixtureData* fd = PhysicsWorld::data(f);
        // A fixture without a stored unscaled shape keeps its size.
        if (!fd || !fd->base) continue;
        // The base shape was recorded at baseScale, so only the ratio applies: recorded at 2 and
        // now asked for 3, it grows by 1.5. Starting from the base each time keeps rounding errors
        // from adding up.
        const float fx = static_cast<float>(scaleX / fd->baseScale.x);
        const float fy = static_cast<float>(scaleY / fd->baseScale.y);
        // A scale beyond the floats' range would give Box2D infinite shapes.
        if (!std::isfinite(fx) || !std::isfinite(fy)) {
            degenerate = true;
            break;
        }
        auto map = [&](b2Vec2 v) {
            // With the centre at 1, a vertex at 3 and a factor of 2, the result is 1 + (3 - 1) * 2
            // = 5.
            b2Vec2 m(c.x + (v.x - c.x) * fx, c.y + (v.y - c.y) * fy);
            if (!m.IsValid() || !ShapeFactory::withinExtent(m)) degenerate = true;
            return m;
        };
        Change ch{f, {}, {0, 0}, 0, nullptr};
        // Back at the scale of the unscaled shape: that shape itself, exactly
        // and in its own vertex order (setting a polygon again would start
        // it at another vertex), so that it still compares equal to the
        // shape it was made from.
        if (fx == 1 && fy == 1) {
            ch.exact = fd->base.get();
            changes.push_back(std::move(ch));
            continue;
        }
        switch (fd->base->GetType()) {
            case b2Shape::e_circle: {
                auto* s = static_cast<const b2CircleShape*>(fd->base.get());
                ch.center = map(s->m_p);
                // A circle cannot become an ellipse: the x factor alone sets the radius, without
                // its sign so that mirroring works, while both factors move the centre.
                ch.radius = s->m_radius * std::fabs(fx);
                // Written as negated comparisons so that a NaN radius is refused too.
                if (!(ch.radius >= ShapeFactory::MERGE_DISTANCE) || !(ch.radius <= ShapeFactory::MAX_EXTENT))
                    degenerate = true;
                break;
            }
            case b2Shape::e_polygon: {
                auto* s = static_cast<const b2PolygonShape*>(fd->base.get());
                for (int i = 0; i < s->m_count; ++i) ch.points.push_back(map(s->m_vertices[i]));
                // A scale near zero merges vertices: Box2D would abort on it.
                const auto clean = ShapeFactory::cleanOutline(ch.points);
                const float area = std::fabs(ShapeFactory::signedArea2(clean)) * 0.5f;
                // Every vertex must survive the cleaning; losing even one means that the scale has
                // merged corners.
                if (static_cast<int>(clean.size()) != s->m_count || !(area > ShapeFactory::MIN_AREA) ||
                    !std::isfinite(area))
                    degenerate = true;
                break;
            }
            case b2Shape::e_edge: {
                auto* s = static_cast<const b2EdgeShape*>(fd->base.get());
                ch.points = {map(s->m_vertex0), map(s->m_vertex1), map(s->m_vertex2), map(s->m_vertex3)};
                // Mirrored on one axis, a one-sided edge runs the other way
                // round, so that it still collides on its outer side.
                if (s->m_oneSided && (fx < 0) != (fy < 0)) std::reverse(ch.points.begin(), ch.points.end());
                // Only the edge proper is measured, and it stays at indexes 1 and 2 after a
                // reversal as well.
                if (b2DistanceSquared(ch.points[1], ch.points[2]) <
                    ShapeFactory::MERGE_DISTANCE * ShapeFactory::MERGE_DISTANCE)
                    degenerate = true;
                break;
            }
            // Moves on to the next fixture without recording a change, so other shape types stay
            // unscaled.
            default: continue;
        }
        changes.push_back(std::move(ch));
    }
    if (degenerate) {
        // Traced once per run of refusals: a script that scales every frame would flood the log.
        // An accepted scale or a refit arms the message again.
        if (bd && !bd->scaleRefused)
            platform::trace("scaleBody skipped for " + actor.toString() + ": scale (" + std::to_string(scaleX) + ", " +
                            std::to_string(scaleY) + ") makes a degenerate shape");
        if (bd) bd->scaleRefused = true;
        return;
    }
    if (bd) bd->scaleRefused = false;
    for (Change& ch : changes) {
        // The shape is edited inside its fixture, so the fixture and its data stay in place. Box2D
        // does not notice such an edit, hence the SetTransform at the end, and the body's mass
        // stays as it was.
        b2Shape* shape = ch.fixture->GetShape();
        if (ch.exact) {
            switch (shape->GetType()) {
                case b2Shape::e_circle:
                    *static_cast<b2CircleShape*>(shape) = *static_cast<const b2CircleShape*>(ch.exact);
                    break;
                case b2Shape::e_polygon:
                    *static_cast<b2PolygonShape*>(shape) = *static_cast<const b2PolygonShape*>(ch.exact);
                    break;
                case b2Shape::e_edge:
                    *static_cast<b2EdgeShape*>(shape) = *static_cast<const b2EdgeShape*>(ch.exact);
                    break;
                default: break;
            }
            continue;
        }
        switch (shape->GetType()) {
            case b2Shape::e_circle: {
                auto* s = static_cast<b2CircleShape*>(shape);
                s->m_p = ch.center;
                s->m_radius = ch.radius;
                break;
            }
            case b2Shape::e_polygon:
                // Set builds the hull and normals anew, so a mirrored polygon, whose points now
                // run the other way round, gets the winding Box2D needs.
                static_cast<b2PolygonShape*>(shape)->Set(ch.points.data(), static_cast<int32>(ch.points.size()));
                break;
            case b2Shape::e_edge: {
                auto* s = static_cast<b2EdgeShape*>(shape);
                s->m_vertex0 = ch.points[0];
                s->m_vertex1 = ch.points[1];
                s->m_vertex2 = ch.points[2];
                s->m_vertex3 = ch.points[3];
                break;
            }
            default: break;
        }
    }
    // Refreshes the broad-phase boxes of the changed fixtures.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    actor.bodyScale.setTo(scaleX, scaleY);
}

// Clearing the pointer makes a second call harmless; it is cleared even when the world is already
// gone.
void ActorBody::destroy(Actor& actor) {
    if (PhysicsWorld* w = PhysicsWorld::current(); w && actor.body) w->destroyBody(actor.body);
    actor.body = nullptr;
    actor.forgetContacts();
}

// Keeps the body and its fixtures for reuse by revive. The retired mark is set before the body is
// disabled, so it already holds while the contacts end.
void ActorBody::retire(Actor& actor) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!actor.body || !w || w->locked()) return;
    PhysicsWorld::setRetired(actor.body, true);
    // A script may have made it a bullet; revived, it is again as its type defines it.
    actor.body->SetBullet(actor.bodyDef && actor.bodyDef->bullet);
    // Box2D ends the touching contacts through the listener (region exits included).
    actor.body->SetEnabled(false);
    actor.forgetContacts();
}

// The fixtures were kept, so enabling is enough to put them back into collision detection; new
// contacts form in later steps.
void ActorBody::revive(Actor& actor) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!actor.body || !w || w->locked()) return;
    PhysicsWorld::setRetired(actor.body, false);
    actor.body->SetEnabled(true);
    actor.body->SetAwake(true);
}

b2Fixture* ActorBody::createFixture(Actor& actor, const b2Shape& shape) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || !actor.body) return nullptr;
    b2FixtureDef fd;
    fd.shape = &shape;
    if (actor.bodyDef) {
        // A type mass of 5 gives a density of 0.5.
        fd.density = actor.bodyDef->mass * 0.1f;
        fd.friction = actor.bodyDef->friction;
        fd.restitution = actor.bodyDef->bounciness;
    }
    b2Fixture* f = w->createFixture(actor.body, fd, 3);
    // The shape is taken as fitting the actor's present scale. Added at scale 2, it keeps its size
    // until the scale changes, and at scale 4 it doubles.
    if (FixtureData* d = PhysicsWorld::data(f))
        d->baseScale.Set(static_cast<float>(actor.bodyScale.x), static_cast<float>(actor.bodyScale.y));
    return f;
}

}  // namespace velmora
