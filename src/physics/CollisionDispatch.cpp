#include "physics/CollisionDispatch.h"

#include <box2d/b2_fixture.h>

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionPoint.h"
#include "physics/PhysicsWorld.h"

namespace velmora {

namespace {

// A pooled event showing `source` from its other side, with its own points.
class SwitchedView {
public:
    explicit SwitchedView(const Collision& source) : source_(source) {}
    ~SwitchedView() {
        if (!event_) return;
        for (auto it = event_->points->rbegin(); it != event_->points->rend(); ++it) CollisionPoint::free(*it);
        event_->points->clear();
        Collision::recycle(event_);
    }
    SwitchedView(const SwitchedView&) = delete;
    SwitchedView& operator=(const SwitchedView&) = delete;

    Collision* get() {
        if (event_) return event_;
        event_ = Collision::get();
        auto own = event_->points;
        source_.writeSwitched(*event_);
        event_->points = own;
        event_->linkedCollision = nullptr;
        for (CollisionPoint* p : *source_.points)
            if (p) own->push_back(CollisionPoint::get(p->x, p->y, p->normalX, p->normalY));
        return event_;
    }

private:
    const Collision& source_;
    Collision* event_ = nullptr;
};

void dispatch(Engine& engine, int outer, int inner, Collision* event) {
    auto table = engine.collisionListeners.find(outer);
    if (table == engine.collisionListeners.end() || !table->second.contains(inner)) return;
    table->second.dispatchAt(inner, true, Engine::dispatchPosition(2), event);
}

}  // namespace

int CollisionDispatch::sideGroup(const void* fixture, const Actor* actor) {
    if (!Engine::NO_PHYSICS && fixture) {
        const b2Fixture* f = static_cast<const b2Fixture*>(fixture);
        const FixtureData* d = PhysicsWorld::data(f);
        int group = d ? d->groupID : 3;
        if (group == -1000) {
            if (const Actor* owner = PhysicsWorld::owner(f->GetBody())) group = owner->groupID;
        }
        return group;
    }
    return actor ? actor->groupID : 0;
}

CollisionDispatch::Sides CollisionDispatch::sidesOf(const Actor& actor, const Collision& event) {
    const Actor* other = static_cast<const Actor*>(event.otherActor);
    return {actor.typeID, other ? other->typeID : -1, Actor::groupKey(sideGroup(event.thisShape, &actor)),
            Actor::groupKey(sideGroup(event.otherShape, other))};
}

void CollisionDispatch::handleCollision(Engine& engine, Actor& actor, Collision& event) {
    handleCollision(engine, actor, event, sidesOf(actor, event));
}

void CollisionDispatch::handleCollision(Engine& engine, Actor& actor, Collision& event, const Sides& sides) {
    Actor* other = static_cast<Actor*>(event.otherActor);
    const auto [typeA, typeB, keyA, keyB] = sides;

    const void* p1 = &actor;
    const void* p2 = other;
    if (std::less<const void*>{}(p2, p1)) std::swap(p1, p2);
    const auto pair = std::make_pair(p1, p2);
    if (engine.collisionPairs.count(pair)) return;

    Collision::Delivery delivery;
    const bool types = typeA > -1 || typeB > -1;
    const bool groups = keyA > 0 && keyB > 0;
    const bool reversedTypes = types && typeA != typeB, reversedGroups = groups && keyA != keyB;
    // The reversed view is filled before any listener runs, from the event as
    // it was found; whether anyone hears it is looked up at its own step, so a
    // listener registered by an earlier one of this dispatch hears this
    // collision too.
    SwitchedView switched(event);
    Collision* reversed = reversedTypes || reversedGroups ? switched.get() : nullptr;
    // All four look-ups are made even when a listener takes either actor out
    // of the scene (a bullet that recycles itself on impact): the event stays
    // whole for the whole delivery (see Collision::Delivery), and the pair is
    // marked below, so the other actor's report will not make up for a
    // skipped look-up.
    if (types) {
        if (!event.otherCollidedWithTerrain) dispatch(engine, typeA, typeB, &event);
        if (reversedTypes) dispatch(engine, typeB, typeA, reversed);
    }
    if (groups) {
        dispatch(engine, keyA, keyB, &event);
        if (reversedGroups) dispatch(engine, keyB, keyA, reversed);
    }
    engine.collisionPairs.insert(pair);
}

}  // namespace velmora
