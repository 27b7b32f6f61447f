/*
 * Manages collision events and the table of responses between groups. An event comes from get(),
 * is filled by its user, may be mirrored for the other actor with switchData(), and goes back
 * through recycle() or dropWithPoints(). Linked events share one point list, so clearing has to
 * know whether another event still holds it. While a Delivery object lives, returned events wait
 * in a separate list, and the outermost one hands them to the pool when it ends.
 */
#include "models/collision/Collision.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "models/collision/CollisionPoint.h"
#include "physics/PhysicsWorld.h"

namespace velmora {

namespace {
struct Statics {
    std::vector<std::unique_ptr<Collision>> recycledCollisions;
    std::unordered_map<int, std::unordered_map<int, std::string>> collisionResponses;
};
// Deliveries running, and the events recycled during them (with whether
// their points go too); not part of the class's resettable values.
int deliveries = 0;
// Owns a returned event until the outermost delivery ends, so its fields stay readable to
// listeners still to come.
struct Deferred {
    std::unique_ptr<Collision> event;
    bool freePoints;
};
std::vector<Deferred>& deferred() {
    static std::vector<Deferred> d;
    return d;
}
// Empties the list in place, so a linked event sharing it sees no points afterwards either.
void freePointsOf(Collision& event) {
    auto& points = *event.points;
    while (!points.empty()) {
        CollisionPoint::free(points.back());
        points.pop_back();
    }
}
Statics& statics() {
    static Statics s;
    return s;
}
}  // namespace

Collision::Collision() : points(std::make_shared<std::vector<CollisionPoint*>>()) { clear(); }

Collision::~Collision() { unlink(); }

void Collision::clear() {
    // A count of 2 means a linked partner still uses the list, so its points must stay; at 1
    // nobody else can free them.
    if (points.use_count() > 1)
        points = std::make_shared<std::vector<CollisionPoint*>>();
    else
        freePointsOf(*this);
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    thisActor = otherActor = actorA = actorB = nullptr;
    thisShape = otherShape = nullptr;
    maskA = maskB = nullptr;
    unlink();
    bounds.setTo(0, 0, 0, 0);
}

void Collision::unlink() {
    // The partner's link is cut only if it points back here; one that names another event is kept.
    if (linkedCollision && linkedCollision->linkedCollision == this) linkedCollision->linkedCollision = nullptr;
    linkedCollision = nullptr;
}

Collision* Collision::switchData(Collision* other) {
    if (!other) return nullptr;
    // Written before linking, but the order is free: writeSwitched touches no link and link
    // touches no other field.
    writeSwitched(*other);
    link(other);
    return other;
}

void Collision::link(Collision* other) {
    // A pair already linked both ways is left alone; a one-sided link goes on and is rebuilt.
    if (other == linkedCollision && (!other || other->linkedCollision == this)) return;
    unlink();
    if (!other) return;
    // The other event leaves its former partner first, or that partner would keep pointing at it.
    other->unlink();
    other->linkedCollision = this;
    linkedCollision = other;
}

void Collision::writeSwitched(Collision& o) const {
    Collision* other = &o;
    other->thisActor = otherActor;
    other->thisShape = otherShape;
    other->thisFromTop = otherFromTop;
    other->thisFromLeft = otherFromLeft;
    other->thisFromBottom = otherFromBottom;
    other->thisFromRight = otherFromRight;
    other->thisCollidedWithActor = otherCollidedWithActor;
    other->thisCollidedWithTile = otherCollidedWithTile;
    other->thisCollidedWithSensor = otherCollidedWithSensor;
    other->thisCollidedWithTerrain = otherCollidedWithTerrain;

    other->otherActor = thisActor;
    other->otherShape = thisShape;
    other->otherFromTop = thisFromTop;
    other->otherFromLeft = thisFromLeft;
    other->otherFromBottom = thisFromBottom;
    other->otherFromRight = thisFromRight;
    other->otherCollidedWithActor = thisCollidedWithActor;
    other->otherCollidedWithTile = thisCollidedWithTile;
    other->otherCollidedWithSensor = thisCollidedWithSensor;
    other->otherCollidedWithTerrain = thisCollidedWithTerrain;

    // Facts about the pair are not mirrored: actorA, maskA and groupA name the same side in both
    // views, while this and other swap.
    other->actorA = actorA;
    other->actorB = actorB;
    // Shares the list instead of copying it, so a point added through one view shows in both.
    other->points = points;
    other->useBounds = useBounds;
    other->maskA = maskA;
    other->maskB = maskB;
    other->solidCollision = solidCollision;
    other->groupA = groupA;
    other->groupB = groupB;
}

Collision* Collision::get() {
    auto& pool = statics().recycledCollisions;
    if (pool.empty()) return new Collision();
    // release() passes ownership to the caller, and pop_back() then drops only the empty slot.
    Collision* event = pool.back().release();
    pool.pop_back();
    return event;
}

// The copy keeps its own empty point list, so recycling it cannot free this event's points.
Collision* Collision::pooledCopy() const {
    Collision* e = get();
    e->thisFromTop = thisFromTop;
    e->thisFromLeft = thisFromLeft;
    e->thisFromBottom = thisFromBottom;
    e->thisFromRight = thisFromRight;
    e->thisCollidedWithActor = thisCollidedWithActor;
    e->thisCollidedWithTile = thisCollidedWithTile;
    e->thisCollidedWithSensor = thisCollidedWithSensor;
    e->thisCollidedWithTerrain = thisCollidedWithTerrain;
    e->otherFromTop = otherFromTop;
    e->otherFromLeft = otherFromLeft;
    e->otherFromBottom = otherFromBottom;
    e->otherFromRight = otherFromRight;
    e->otherCollidedWithActor = otherCollidedWithActor;
    e->otherCollidedWithTile = otherCollidedWithTile;
    e->otherCollidedWithSensor = otherCollidedWithSensor;
    e->otherCollidedWithTerrain = otherCollidedWithTerrain;
    e->thisActor = thisActor;
    e->otherActor = otherActor;
    e->thisShape = thisShape;
    e->otherShape = otherShape;
    e->actorA = actorA;
    e->actorB = actorB;
    e->maskA = maskA;
    e->maskB = maskB;
    e->groupA = groupA;
    e->groupB = groupB;
    e->bounds = bounds;
    e->useBounds = useBounds;
    e->remove = remove;
    e->solidCollision = solidCollision;
    return e;
}

// Takes ownership, so the caller must not use the event again or recycle it twice: two owners
// would delete it twice.
void Collision::recycle(Collision* event) {
    if (!event) return;
    if (deliveries > 0) {
        deferred().push_back({std::unique_ptr<Collision>(event), false});
        return;
    }
    // Cleared on the way in, so get() can hand out a pooled event without resetting it. This also
    // cuts the partner's link.
    event->clear();
    statics().recycledCollisions.emplace_back(event);
}

void Collision::dropWithPoints(Collision* event) {
    if (!event) return;
    if (deliveries > 0) {
        deferred().push_back({std::unique_ptr<Collision>(event), true});
        return;
    }
    // Must come before recycle(): with a shared list, clear() would only swap in a new one and
    // leave the points unfreed.
    freePointsOf(*event);
    recycle(event);
}

Collision::Delivery::Delivery() { ++deliveries; }

Collision::Delivery::~Delivery() {
    // With two nested deliveries the inner end counts 2 down to 1 and returns; the outer reaches 0
    // and does the work.
    if (--deliveries > 0) return;
    // Taken out first: clearing an event never recycles another, but keep
    // the walk independent of what it releases.
    std::vector<Deferred> due;
    due.swap(deferred());
    for (Deferred& d : due) {
        if (d.freePoints) freePointsOf(*d.event);
        // The count is 0 by now, so recycle() clears and pools the event instead of deferring it
        // again.
        recycle(d.event.release());
    }
}

std::size_t Collision::pooled() { return statics().recycledCollisions.size(); }

const std::vector<std::unique_ptr<Collision>>& Collision::recycledCollisions() { return statics().recycledCollisions; }

const std::unordered_map<int, std::unordered_map<int, std::string>>& Collision::collisionResponses() {
    return statics().collisionResponses;
}

// After (3, 5, "sensor") both [3][5] and [5][3] hold the text, so lookups need not order the pair.
// A later call for the same pair overwrites it.
void Collision::addResponse(int groupA, int groupB, const std::string& response) {
    auto& table = statics().collisionResponses;
    table[groupA][groupB] = response;
    table[groupB][groupA] = response;
}

// Uses find() rather than operator[], so asking about an unknown pair adds no empty entries. The
// pointer leads into the table and must not be kept past resetStatics().
const std::string* Collision::response(int groupA, int groupB) {
    const auto& table = statics().collisionResponses;
    auto row = table.find(groupA);
    if (row == table.end()) return nullptr;
    auto cell = row->second.find(groupB);
    return cell == row->second.end() ? nullptr : &cell->second;
}

void Collision::preSolve(b2Contact* contact) {
    const int groupA = PhysicsWorld::bodyGroup(contact->GetFixtureA()->GetBody());
    const int groupB = PhysicsWorld::bodyGroup(contact->GetFixtureB()->GetBody());
    const std::string* r = response(groupA, groupB);
    // Box2D enables a contact again on each update, so this has to be decided anew at every
    // pre-solve.
    if (r && *r == "sensor") contact->SetEnabled(false);
}

// Deletes the pooled events and forgets all responses. Events still held by callers or waiting for
// a delivery to end are not touched.
void Collision::resetStatics() { statics() = Statics{}; }

}  // namespace velmora
