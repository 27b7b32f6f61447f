// The by-name records of collision events, their contact points and the
// projection records of simple collision: a collision listener written as a
// script reads and writes their fields and calls their operations by name.
//
// The class operations (get, recycle, free, resetStatics...) and the pools
// are reached through any instance, as the actor's are.
//
// Pooled objects and ownership: an object that a script takes with get (or
// makes with new) belongs to the script's values and goes back to its pool
// when the last of them drops. Events, points and records that the engine
// hands out (a listener's event, its points) stay where the engine keeps
// them: recycling or freeing one of those by name is refused with a trace,
// since the actor's table or the event's list still holds it and the pool
// would hand it out a second time.
#include <memory>
#include <string>
#include <vector>

#include "models/actor/Actor.h"
#include "models/actor/CollisionResponse.h"
#include "models/actor/Group.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Mask.h"
#include "models/collision/RectangleValue.h"
#include "models/resource/ActorType.h"
#include "platform/Trace.h"
#include "utils/ClassInfo.h"

namespace velmora {

namespace {

// The actors of an event are the scene's actors (every one is an Actor).
Value eventActorValue(CollisionActor* actor) {
    Actor* a = dynamic_cast<Actor*>(actor);
    return a ? Value::object(a) : Value();
}

double pointArgAt(Args args, std::size_t i) {
    return i < args.size() ? numbers::numberFrom<double>(args[i], "a point's argument " + std::to_string(i)) : 0;
}

// A pooled object owned by the script's values; Back returns it to its pool.
template <class T, void (*Back)(T*)>
Value scriptOwned(T* object) {
    return Value(ObjectRef::owning(std::shared_ptr<Object>(object, [](T* o) { Back(o); })));
}

// Whether a by-name recycle or free may take the object: only the script's own.
template <class T>
T* scriptOwnedArg(Args args, const char* operation) {
    if (args.empty() || args[0].isNull()) return nullptr;
    T* object = args[0].objectAs<T>();
    if (!object) {
        platform::trace(std::string(operation) + " by name: the argument is not of the class, nothing is done.");
        return nullptr;
    }
    if (!args[0].asObjectRef().isOwning()) {
        platform::trace(std::string(operation) +
                        " by name: refused for an object the engine holds (a listener's event or its points); "
                        "only objects taken with get or made with new can be given back.");
        return nullptr;
    }
    return object;
}

template <class T>
Value poolValue(const std::vector<std::unique_ptr<T>>& pool) {
    ValueList out;
    out.reserve(pool.size());
    for (const auto& p : pool) out.push_back(Value::object(p.get()));
    return Value::list(std::move(out));
}

// The side of a response: an actor type or a group; anything else counts as -1.
CollisionResponse::Side responseSide(const Value& v) {
    if (const ActorType* type = v.objectAs<ActorType>()) return type;
    if (const Group* group = v.objectAs<Group>()) return group;
    return {};
}

// Written points become the event's own pooled points with the given values
// (its points at the same index are overwritten, new ones come from the pool
// and the ones past the end go back to it), as the contact refresh fills
// them: the event's list frees what it holds, so it never lists a point that
// another list or a script value also holds.
void writePoints(Collision& e, const Value& v) {
    std::vector<CollisionPoint*>& points = *e.points;
    std::size_t n = 0;
    if (auto list = v.asList()) {
        for (const Value& x : *list) {
            const CollisionPoint* p = x.objectAs<CollisionPoint>();
            if (!p) {
                platform::trace("Collision.points by name: an entry that is not a CollisionPoint is skipped.");
                continue;
            }
            if (n < points.size()) {
                CollisionPoint& q = *points[n];
                q.x = p->x;
                q.y = p->y;
                q.normalX = p->normalX;
                q.normalY = p->normalY;
            } else {
                points.push_back(CollisionPoint::get(p->x, p->y, p->normalX, p->normalY));
            }
            ++n;
        }
    } else if (!v.isNull()) {
        platform::trace("Collision.points by name: the value is not a list; the event keeps no points.");
    }
    while (points.size() > n) {
        CollisionPoint::free(points.back());
        points.pop_back();
    }
}

template <CollisionActor* Collision::*M>
void eventActorField(ClassInfo<Collision>& info, const char* name) {
    info.property(
        name, [](Collision& e) { return eventActorValue(e.*M); },
        [](Collision& e, const Value& v) { e.*M = v.objectAs<Actor>(); });
}

void recycleEvent(Collision* e) { Collision::recycle(e); }
void freePoint(CollisionPoint* p) { CollisionPoint::free(p); }
void recycleInfo(CollisionInfo* i) { CollisionInfo::recycle(i); }

}  // namespace

const ClassRecord& Collision::record() {
    static const ClassRecord& r = []() -> const ClassRecord& {
        ClassInfo<Collision> info("Collision");
        info.field("thisFromTop", &Collision::thisFromTop)
            .field("thisFromLeft", &Collision::thisFromLeft)
            .field("thisFromBottom", &Collision::thisFromBottom)
            .field("thisFromRight", &Collision::thisFromRight)
            .field("thisCollidedWithActor", &Collision::thisCollidedWithActor)
            .field("thisCollidedWithTile", &Collision::thisCollidedWithTile)
            .field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor)
            .field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain)
            .field("otherFromTop", &Collision::otherFromTop)
            .field("otherFromLeft", &Collision::otherFromLeft)
            .field("otherFromBottom", &Collision::otherFromBottom)
            .field("otherFromRight", &Collision::otherFromRight)
            .field("otherCollidedWithActor", &Collision::otherCollidedWithActor)
            .field("otherCollidedWithTile", &Collision::otherCollidedWithTile)
            .field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor)
            .field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain)
            .property(
                "points",
                [](Collision& e) {
                    ValueList out;
                    out.reserve(e.points->size());
                    for (CollisionPoint* p : *e.points) out.push_back(Value::object(p));
                    return Value::list(std::move(out));
                },
                writePoints);
        eventActorField<&Collision::thisActor>(info, "thisActor");
        eventActorField<&Collision::otherActor>(info, "otherActor");
        eventActorField<&Collision::actorA>(info, "actorA");
        eventActorField<&Collision::actorB>(info, "actorB");
        info.field("groupA", &Collision::groupA)
            .field("groupB", &Collision::groupB)
            .property("bounds", [](Collision& e) { return rectangleValue(e.bounds); },
                      [](Collision& e, const Value& v) { e.bounds = rectangleFrom(v); })
            // The masks are the collision code's: read-only by name (a mask set
            // by a script could go before the event that names it).
            .property("maskA", [](Collision& e) { return Value::object(e.maskA); })
            .property("maskB", [](Collision& e) { return Value::object(e.maskB); })
            .field("useBounds", &Collision::useBounds)
            .field("remove", &Collision::remove)
            .field("solidCollision", &Collision::solidCollision)
            // Links are mutual in this engine (an event's partner loses its
            // link when the event is cleared): writing one links both ways
            // and unlinks the former partners, null unlinks; a one-way link
            // would leave the partner naming a recycled event.
            .property("linkedCollision", [](Collision& e) { return Value::object(e.linkedCollision); },
                      [](Collision& e, const Value& v) { e.link(v.objectAs<Collision>()); })
            .method("clear", &Collision::clear)
            .method("switchData", &Collision::switchData)
            .rawMethod("get", [](Collision&, Args) { return scriptOwned<Collision, recycleEvent>(Collision::get()); })
            .rawMethod(
                "recycle",
                [](Collision&, Args args) {
                    // The script's own event is cleared now and pooled when its last value drops.
                    if (Collision* e = scriptOwnedArg<Collision>(args, "Collision.recycle")) e->clear();
                    return Value();
                },
                1)
            .rawMethod(
                "addResponse",
                [](Collision&, Args args) {
                    const Value none;
                    CollisionResponse::add(responseSide(args.size() > 0 ? args[0] : none),
                                           responseSide(args.size() > 1 ? args[1] : none),
                                           args.size() > 2 ? args[2].toString() : std::string());
                    return Value();
                },
                3)
            .rawMethod("resetStatics",
                       [](Collision&, Args) {
                           Collision::resetStatics();
                           return Value();
                       })
            // The class's tables, read-only by name: the pool owns its events,
            // and responses are written with addResponse.
            .property("recycledCollisions", [](Collision&) { return poolValue(Collision::recycledCollisions()); })
            .property("collisionResponses", [](Collision&) {
                ValueMap outer;
                for (const auto& [a, row] : Collision::collisionResponses()) {
                    ValueMap inner;
                    for (const auto& [b, text] : row) inner.set(Value(b), Value(text));
                    outer.set(Value(a), Value::map(std::move(inner)));
                }
                return Value::map(std::move(outer));
            });
        // Not by name: thisShape, otherShape and preSolve (Box2D's fixtures
        // and contacts are no script values).
        return info.registerClass();
    }();
    return r;
}

const ClassRecord& CollisionPoint::record() {
    static const ClassRecord& r =
        ClassInfo<CollisionPoint>("CollisionPoint")
            .constructor<double, double, double, double>()
            .field("x", &CollisionPoint::x)
            .field("y", &CollisionPoint::y)
            .field("normalX", &CollisionPoint::normalX)
            .field("normalY", &CollisionPoint::normalY)
            .rawMethod(
                "get",
                [](CollisionPoint&, Args args) {
                    return scriptOwned<CollisionPoint, freePoint>(
                        CollisionPoint::get(pointArgAt(args, 0), pointArgAt(args, 1), pointArgAt(args, 2), pointArgAt(args, 3)));
                },
                4)
            .rawMethod(
                "free",
                [](CollisionPoint&, Args args) {
                    // The script's own point goes back when its last value drops.
                    scriptOwnedArg<CollisionPoint>(args, "CollisionPoint.free");
                    return Value();
                },
                1)
            .rawMethod("resetStatics",
                       [](CollisionPoint&, Args) {
                           CollisionPoint::resetStatics();
                           return Value();
                       })
            .property("freedCollisionPoints",
                      [](CollisionPoint&) { return poolValue(CollisionPoint::freedCollisionPoints()); })
            .registerClass();
    return r;
}

const ClassRecord& CollisionInfo::record() {
    static const ClassRecord& r =
        ClassInfo<CollisionInfo>("CollisionInfo")
            .field("max", &CollisionInfo::max)
            .field("min", &CollisionInfo::min)
            .property("maskA", [](CollisionInfo& i) { return Value::object(i.maskA); })
            .property("maskB", [](CollisionInfo& i) { return Value::object(i.maskB); })
            .field("solidCollision", &CollisionInfo::solidCollision)
            .method("reset", &CollisionInfo::reset)
            .rawMethod("getCollisionInfo",
                       [](CollisionInfo&, Args) {
                           return scriptOwned<CollisionInfo, recycleInfo>(CollisionInfo::getCollisionInfo());
                       })
            .rawMethod(
                "recycle",
                [](CollisionInfo&, Args args) {
                    // The script's own record goes back, not reset, when its last value drops.
                    scriptOwnedArg<CollisionInfo>(args, "CollisionInfo.recycle");
                    return Value();
                },
                1)
            .rawMethod("resetStatics",
                       [](CollisionInfo&, Args) {
                           CollisionInfo::resetStatics();
                           return Value();
                       })
            .property("infoArray", [](CollisionInfo&) { return poolValue(CollisionInfo::infoArray()); })
            .registerClass();
    return r;
}

}  // namespace velmora
