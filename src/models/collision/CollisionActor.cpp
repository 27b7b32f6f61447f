#include "models/collision/CollisionActor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "models/collision/Grid.h"
#include "models/collision/Hitbox.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

ActorGroups*& groupsRef() {
    static ActorGroups* groups = nullptr;
    return groups;
}

// Puts the actor at (x, y) for the length of one query.
class Placement {
public:
    Placement(CollisionActor& actor, double x, double y) : actor_(actor) {
        actor_._x = actor_.realX;
        actor_._y = actor_.realY;
        actor_.resetReal(x, y);
    }
    ~Placement() { actor_.resetReal(actor_._x, actor_._y); }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

private:
    CollisionActor& actor_;
};

bool boxesOverlap(const CollisionActor& a, const CollisionActor& b) {
    return a.colX <= b.colX + b.cacheWidth && b.colX <= a.colX + a.cacheWidth && a.colY <= b.colY + b.cacheHeight &&
           b.colY <= a.colY + a.cacheHeight;
}

int maskGroup(const Mask* mask) { return mask ? mask->groupID : 0; }

// What a walk's tests can still meet, along its axis: the members of its
// obstacle groups and of the regions' group that a query could hit. A query
// first cuts by the boxes (colX .. colX + cacheWidth), so
// - `reach`, the far edge (in the walk's direction) of all of them: a box
//   that has passed it meets nothing more;
// - `near`, the facing edge of the nearest one not yet passed, and `nearEnd`
//   its far edge: a box short of `near` meets nothing on the way to it.
// Only members that the mover's swept box can meet count: a walk keeps its
// place across its axis, so a member whose box lies wholly beside that band
// is never hit, however far ahead it lies, and a member whose box begins
// beyond the box at the walk's target (`beyond`) is never reached. Either
// would otherwise hold a huge walk back to pixel steps all the way to it.
class ReachVisitor final : public GroupVisitor {
    const CollisionActor& self_;
    bool horizontal_, forward_;
    double beyond_;

public:
    ReachVisitor(const CollisionActor& self, bool horizontal, bool forward, double beyond)
        : self_(self), horizontal_(horizontal), forward_(forward), beyond_(beyond) {}
    bool visit(CollisionActor& member) override {
        if (&member == &self_ || member.collisionRecycled() || !member.collidable) return true;
        // Across the walk's axis, as boxesOverlap tests it (touching counts);
        // the mover's box from its position (its cached box may be a step old).
        const double selfStart = horizontal_ ? self_.realY - std::floor(self_.cacheHeight * 0.5) - self_.currOffset.y
                                             : self_.realX - std::floor(self_.cacheWidth * 0.5) - self_.currOffset.x;
        const double selfSize = horizontal_ ? self_.cacheHeight : self_.cacheWidth;
        const double otherStart = horizontal_ ? member.colY : member.colX;
        const double otherSize = horizontal_ ? member.cacheHeight : member.cacheWidth;
        if (!(selfStart <= otherStart + otherSize && otherStart <= selfStart + selfSize)) return true;
        const double start = horizontal_ ? member.colX : member.colY;
        const double end = start + (horizontal_ ? member.cacheWidth : member.cacheHeight);
        if (std::isnan(start) || std::isnan(end)) return true;  // a NaN box overlaps nothing
        const double facing = forward_ ? start : end, far = forward_ ? end : start;
        if (forward_ ? facing > beyond_ : facing < beyond_) return true;
        reach = forward_ ? std::max(reach, far) : std::min(reach, far);
        // Along the axis, the mover's box now.
        const double boxStart = horizontal_ ? self_.realX - std::floor(self_.cacheWidth * 0.5) - self_.currOffset.x
                                            : self_.realY - std::floor(self_.cacheHeight * 0.5) - self_.currOffset.y;
        const double boxEnd = boxStart + (horizontal_ ? self_.cacheWidth : self_.cacheHeight);
        if (forward_ ? far < boxStart : far > boxEnd) return true;  // passed
        if (forward_ ? facing < near : facing > near) {
            near = facing;
            nearEnd = far;
        }
        return true;
    }
    double reach = forward_ ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    double near = forward_ ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    double nearEnd = near;
};

struct Ahead {
    double reach, near, nearEnd;
};

Ahead reachOf(const CollisionActor& self, bool horizontal, bool forward, double beyond, const std::vector<int>& types) {
    ReachVisitor visitor(self, horizontal, forward, beyond);
    if (ActorGroups* all = CollisionActor::groups()) {
        for (int id : types)
            if (id != CollisionActor::REGION_GROUP) all->visitGroup(id, visitor);
        all->visitGroup(CollisionActor::REGION_GROUP, visitor);
    }
    return {visitor.reach, visitor.near, visitor.nearEnd};
}

// From 2^53 on a double cannot count pixel by pixel: d - 1 == d.
constexpr double UNCOUNTABLE = 9007199254740992.0;

// How many whole steps of +-1 from pos each add exactly (pos stays in its
// power-of-two band, where every whole number of steps is representable).
double exactRun(double pos, double step) {
    const double a = std::fabs(pos);
    if (!(a >= 1 && a < UNCOUNTABLE)) return 0;
    int e = 0;
    std::frexp(a, &e);  // a in [2^(e-1), 2^e)
    const double lo = std::ldexp(1.0, e - 1), hi = std::ldexp(1.0, e);
    const bool outward = (pos > 0) == (step > 0);
    return outward ? std::ceil(hi - a) - 1 : std::floor(a - lo);
}

// The rest of a walk on which nothing can be met any more: the walk's own
// sums (pos += step, d -= step while d is not 0) in runs of whole steps that
// are each exact, so that it ends where the pixel-by-pixel walk ends, to the
// last bit. A rest of 2^53 pixels or more the pixel walk could never count
// down: that rest is gone over in one move.
void finishFreeWalk(double& pos, double d) {
    while (d != 0) {
        if (std::fabs(d) >= UNCOUNTABLE) {
            pos += d;
            return;
        }
        double step = std::fabs(d) >= 1 ? 1 : std::fabs(d);
        if (!(d > 0)) step = -step;
        const double whole = std::floor(std::fabs(d));
        if (whole >= 2 && pos + step == pos) {
            d -= whole * step;  // the whole steps leave pos where it is
            continue;
        }
        const double run = whole >= 2 ? std::min(whole, exactRun(pos, step)) : 0;
        if (run >= 2) {
            pos += run * step;
            d -= run * step;
            continue;
        }
        pos += step;
        d -= step;
    }
}

bool horizontalHit(const Collision& e) { return e.thisFromLeft || e.thisFromRight; }
bool verticalHit(const Collision& e) { return e.thisFromTop || e.thisFromBottom; }

// The box of the obstacle part that blocked, in scene coordinates: the hit
// cell of a grid, the member of a compound that was hit, the rectangle of a
// hitbox, the parent's box of a plain mask. Taken from the obstacle's own
// geometry because, depending on which side's test ran, the obstacle's
// recorded bounds may be stale or describe the mover instead.
platform::display::Rectangle obstacleBounds(const Mask& mask) {
    const Mask* part = &mask;
    if (mask.maskClass() == MaskClass::Masklist && mask.lastCheckedMask) part = mask.lastCheckedMask;
    if (!part->parent) return mask.lastBounds;
    switch (part->maskClass()) {
        case MaskClass::Grid: return part->lastBounds;
        case MaskClass::Mask: {
            const CollisionActor& p = *part->parent;
            return {p.colX, p.colY, p.cacheWidth, p.cacheHeight};
        }
        default: return static_cast<const Hitbox*>(part)->sceneRect();
    }
}

}  // namespace

// ---- SimpleCollisionTable

Collision* SimpleCollisionTable::find(int key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, int k) { return e.first < k; });
    return it != entries_.end() && it->first == key ? it->second : nullptr;
}

Collision* SimpleCollisionTable::put(int key, Collision* event) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, int k) { return e.first < k; });
    if (it != entries_.end() && it->first == key) return std::exchange(it->second, event);
    entries_.insert(it, Entry{key, event});
    return nullptr;
}

// ---- CollisionActor

CollisionActor::CollisionActor() {
    HITBOX = std::make_shared<Mask>();
    setShape(HITBOX);
}

CollisionActor::~CollisionActor() {
    clearSimpleCollisions();
    if (mask_ && mask_->parent == this) mask_->assignTo(nullptr);
    if (HITBOX && HITBOX->parent == this) HITBOX->assignTo(nullptr);
}

void CollisionActor::setGroups(ActorGroups* groups) { groupsRef() = groups; }
ActorGroups* CollisionActor::groups() { return groupsRef(); }
void CollisionActor::resetStatics() { groupsRef() = nullptr; }

Mask* CollisionActor::setShape(std::shared_ptr<Mask> mask) {
    if (mask == mask_) return mask_.get();
    if (mask_ && mask_->parent == this) mask_->assignTo(nullptr);
    mask_ = std::move(mask);
    if (mask_) mask_->assignTo(this);
    return mask_.get();
}

void CollisionActor::resetReal(double x, double y) {
    // A NaN or infinite place leaves a box that overlaps nothing and no
    // screen or scene test can hold: refused, as every position setter does.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        platform::trace("resetReal refused for " + collisionName() + ": the position (" + std::to_string(x) + ", " +
                        std::to_string(y) + ") is not a finite number");
        return;
    }
    realX = x;
    realY = y;
    colX = realX - std::floor(cacheWidth * 0.5) - currOffset.x;
    colY = realY - std::floor(cacheHeight * 0.5) - currOffset.y;
}

double CollisionActor::adjustByWidth(bool right) const {
    const Mask* hit = mask_ ? mask_->lastCheckedMask : nullptr;
    if (!hit || !hit->isHitbox()) return cacheWidth * 0.5;
    const auto& h = static_cast<const Hitbox&>(*hit);
    return right ? cacheWidth * 0.5 - (cacheWidth - (h._x + h._width)) : cacheWidth * 0.5 - h._x;
}

double CollisionActor::adjustByHeight(bool down) const {
    const Mask* hit = mask_ ? mask_->lastCheckedMask : nullptr;
    if (!hit || !hit->isHitbox()) return cacheHeight * 0.5;
    const auto& h = static_cast<const Hitbox&>(*hit);
    return down ? cacheHeight * 0.5 - (cacheHeight - (h._y + h._height)) : cacheHeight * 0.5 - h._y;
}

void CollisionActor::moveActorTowards(double x, double y, double speed, bool noCollision, bool sweep) {
    double px = x - realX, py = y - realY;
    // hypot: the squares of a far point's distance would overflow to
    // infinity and make the move nothing.
    const double length = std::hypot(px, py);
    if (length > 0) {
        px = px / length * speed;
        py = py / length * speed;
    }
    moveActorBy(px, py, noCollision, sweep);
}

void CollisionActor::moveActorBy(double dx, double dy, bool noCollision, bool sweep) {
    if (dx == 0 && dy == 0) return;
    // An infinite distance would make the pixel walk endless and NaN never
    // ends it either; neither is a place to go.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        platform::trace("moveActorBy refused for " + collisionName() + ": the distance (" + std::to_string(dx) + ", " +
                        std::to_string(dy) + ") is not a finite number");
        return;
    }
    // A finite distance can still lead past the largest number: the actor
    // would stand at an infinite place, which resetReal refuses, its box left
    // where it was. The whole move is refused instead.
    if (!std::isfinite(realX + dx) || !std::isfinite(realY + dy)) {
        auto text = [](double v) {
            std::ostringstream out;
            out << v;  // 1.34827e+308, not 309 digits
            return out.str();
        };
        platform::trace("moveActorBy refused for " + collisionName() + ": the distance (" + text(dx) + ", " + text(dy) +
                        ") leads from (" + text(realX) + ", " + text(realY) + ") past the largest number");
        return;
    }
    clearCollisionInfoList();
    if (noCollision || !collidable || !HITBOX) {
        realX += dx;
        realY += dy;
    } else {
        // Held for the walk: a region hook may change the actor's masks on the way.
        const std::shared_ptr<Mask> own = HITBOX;
        const std::vector<int>& types = own->collideTypes;
        if (dx != 0) moveAxis(true, dx, sweep, types);
        if (dy != 0) moveAxis(false, dy, sweep, types);
    }
    resetReal(realX, realY);
}

bool CollisionActor::moveAxis(bool horizontal, double d, bool sweep, const std::vector<int>& types) {
    double& pos = horizontal ? realX : realY;
    auto test = [&](double t) { return horizontal ? collideTypes(types, t, realY) : collideTypes(types, realX, t); };

    const double target = d > 0 ? std::ceil(pos + d) : std::floor(pos + d);
    clearCollidedList();
    if (!sweep && !test(target)) {
        pos += d;
        return false;
    }
    clearCollidedList();
    // Once the box has passed everything the tests could meet, the rest of
    // the way is free: it is gone over at once (a move of 1e17 pixels would
    // otherwise test pixel after pixel, and from 2^53 on never end). Short of
    // the nearest thing ahead, the whole steps up to it are free too.
    const bool forward = d > 0;
    const double from = pos, asked = d;
    const double size = horizontal ? cacheWidth : cacheHeight;
    const double half = std::floor(size * 0.5) + (horizontal ? currOffset.x : currOffset.y);
    // Along the axis the box at place t is t - half .. t - half + size.
    const double beyond = forward ? target - half + size : target - half;
    Ahead ahead = reachOf(*this, horizontal, forward, beyond, types);
    auto pastEverything = [&](double t) {
        const double start = t - half;
        return forward ? start > ahead.reach : start + size < ahead.reach;
    };
    while (d != 0) {
        double step = std::fabs(d) >= 1 ? 1 : std::fabs(d);
        if (!(d > 0)) step = -step;
        const double t = step > 0 ? std::ceil(pos + step) : std::floor(pos + step);
        if (pastEverything(t)) {
            ahead = reachOf(*this, horizontal, forward, beyond, types);  // things may have moved on the way
            if (pastEverything(t)) {
                // From 2^53 pixels on, the steps walked so far did not count
                // the rest down (d - 1 == d): the walk ends where it was asked
                // to go, not that many pixels beyond it.
                if (std::fabs(d) >= UNCOUNTABLE) {
                    pos = from + asked;
                    return false;
                }
                finishFreeWalk(pos, d);
                return false;
            }
        }
        if (std::fabs(d) >= 2) {
            // The nearest thing ahead passed: the next one.
            if (forward ? t - half > ahead.nearEnd : t - half + size < ahead.nearEnd)
                ahead = reachOf(*this, horizontal, forward, beyond, types);
            // The tests at t, t + 1, ... (t - 1, ... going back) stay short
            // of it while the box ends before its facing edge (touching meets).
            const double room = forward ? ahead.near + half - size - t : t - (ahead.near + half);
            const double whole = std::min(std::ceil(room), std::floor(std::fabs(d)) - 1);
            if (whole >= 1) {
                const double before = pos;
                finishFreeWalk(pos, whole * step);
                if (pos == before) pos += whole * step;  // beyond 2^53 a pixel step may not move it
                d -= whole * step;
                continue;
            }
        }
        bool met = false;
        if (CollisionActor* region = horizontal ? collide(REGION_GROUP, t, realY) : collide(REGION_GROUP, realX, t)) {
            region->regionAddActor(*this);
            met = true;
        }
        if (test(t)) {
            met = true;
            Collision* event = horizontal ? getAllCollisionInfo(step, 0) : getAllCollisionInfo(0, step);
            if (event) {
                (horizontal ? xSpeed : ySpeed) = 0;
                if (event->useBounds) {
                    const auto& b = event->bounds;
                    if (horizontal)
                        pos = step > 0 ? b.x - std::ceil(adjustByWidth(true)) : b.x + b.width + std::floor(adjustByWidth(false));
                    else
                        pos = step > 0 ? b.y - std::ceil(adjustByHeight(true))
                                       : b.y + b.height + std::floor(adjustByHeight(false));
                }
                return true;
            }
        }
        // A region's hook or a collision listener may have moved things.
        if (met) ahead = reachOf(*this, horizontal, forward, beyond, types);
        // From 2^53 on a pixel step may leave the place as it was: a walk that
        // cannot count its place on ends where it was asked to go.
        if (std::fabs(step) == 1 && pos + step == pos) {
            pos = from + asked;
            return false;
        }
        pos += step;
        d -= step;
    }
    return false;
}

// ---- mask queries

// Recycled members are skipped by every query, collideInto with a mask in
// use included: a recycled actor is off the scene and must not be hit or
// handed to listeners.
bool CollisionActor::queryHits(CollisionActor& member) {
    if (&member == this || member.collisionRecycled() || !member.collidable || !boxesOverlap(*this, member))
        return false;
    if (mask_) {
        Mask* theirs = member.mask_ ? member.mask_.get() : member.HITBOX.get();
        if (!theirs || !mask_->collide(*theirs)) return false;
        colMask = theirs;
        return true;
    }
    if (!member.mask_) {
        colMask = nullptr;
        return true;
    }
    if (!HITBOX || !member.mask_->collide(*HITBOX)) return false;
    colMask = member.mask_.get();
    return true;
}

class QueryVisitor final : public GroupVisitor {
public:
    QueryVisitor(CollisionActor& self, std::vector<CollisionActor*>* into) : self_(self), into_(into) {}
    bool visit(CollisionActor& member) override {
        if (!self_.queryHits(member)) return true;
        if (!into_) {
            found = &member;
            return false;
        }
        if (std::find(into_->begin(), into_->end(), &member) == into_->end()) into_->push_back(&member);
        return true;
    }
    CollisionActor* found = nullptr;

private:
    CollisionActor& self_;
    std::vector<CollisionActor*>* into_;
};

// A query at a place that is no number would test the actor where it
// stands (resetReal refuses the place) and answer for the wrong place.
CollisionActor* CollisionActor::collide(int groupID, double x, double y) {
    ActorGroups* all = groups();
    if (!all) return nullptr;
    if (numbers::refusedPlace("collide", collisionName(), {x, y})) return nullptr;
    Placement at(*this, x, y);
    QueryVisitor visitor(*this, nullptr);
    all->visitGroup(groupID, visitor);
    return visitor.found;
}

void CollisionActor::collideInto(int groupID, double x, double y, std::vector<CollisionActor*>& list) {
    ActorGroups* all = groups();
    if (!all) return;
    if (numbers::refusedPlace("collideInto", collisionName(), {x, y})) return;
    Placement at(*this, x, y);
    QueryVisitor visitor(*this, &list);
    all->visitGroup(groupID, visitor);
}

CollisionActor* CollisionActor::collideTypes(const std::vector<int>& types, double x, double y) {
    if (numbers::refusedPlace("collideTypes", collisionName(), {x, y})) return nullptr;
    CollisionActor* last = nullptr;
    for (int id : types) {
        if (id == REGION_GROUP) continue;
        const std::size_t before = collidedList.size();
        collideInto(id, x, y, collidedList);
        if (collidedList.size() > before) last = collidedList.back();
    }
    return last;
}

CollisionActor* CollisionActor::collideWith(CollisionActor& actor, double x, double y) {
    if (numbers::refusedPlace("collideWith", collisionName(), {x, y})) return nullptr;
    Placement at(*this, x, y);
    if (!collidable || !actor.collidable || !boxesOverlap(*this, actor)) return nullptr;
    if (mask_) {
        Mask* theirs = actor.mask_ ? actor.mask_.get() : actor.HITBOX.get();
        return theirs && mask_->collide(*theirs) ? &actor : nullptr;
    }
    if (!actor.mask_) return &actor;
    return HITBOX && actor.mask_->collide(*HITBOX) ? &actor : nullptr;
}

// ---- simple collision events

Collision* CollisionActor::getAllCollisionInfo(double dx, double dy) {
    if (numbers::refusedPlace("getAllCollisionInfo", collisionName(), {dx, dy})) return nullptr;
    if (listChecked >= static_cast<int>(collidedList.size())) return nullptr;
    Collision* result = nullptr;
    for (std::size_t i = static_cast<std::size_t>(listChecked); i < collidedList.size(); ++i) {
        CollisionActor& other = *collidedList[i];
        Collision* event = Collision::get();
        colMask = other.mask_.get();
        fillCollisionInfo(*event, other, dx, dy);
        addCollision(event);
        if (!event->linkedCollision) other.addCollision(event->switchData(Collision::get()));
        if (event->solidCollision) result = event;
        ++listChecked;
    }
    return result;
}

void CollisionActor::fillCollisionInfo(Collision& event, CollisionActor& other, double dx, double dy) {
    if (numbers::refusedPlace("fillCollisionInfo", collisionName(), {dx, dy})) return;
    if (other.collisionIsRegion()) {
        other.regionAddActor(*this);
        return;
    }
    event.actorA = event.thisActor = this;
    event.actorB = event.otherActor = &other;
    event.maskA = mask_.get();
    event.maskB = colMask;

    event.solidCollision = (!mask_ || mask_->solid) && (!colMask || colMask->solid);
    const Mask* hitPart = mask_ ? mask_->lastCheckedMask : nullptr;
    event.groupA = hitPart ? hitPart->groupID : (mask_ ? mask_->groupID : getGroupID());
    event.groupB = hitPart ? hitPart->lastColID : -1;

    const std::string* response = Collision::response(getGroupID(), other.getGroupID());
    const bool sensorResponse = response && *response == "sensor";
    if (response) event.solidCollision = !sensorResponse;

    if (colMask) {
        event.useBounds = true;
        event.bounds = obstacleBounds(*colMask);
    }

    const bool tiles = other.collisionIsTileGrid();
    if (dx != 0) {
        event.thisFromLeft = tiles ? dx < 0 : colX > other.colX;
        event.thisFromRight = tiles ? dx > 0 : other.colX > colX;
        event.otherFromLeft = !event.thisFromLeft;
        event.otherFromRight = !event.thisFromRight;
        event.thisFromTop = event.thisFromBottom = event.otherFromTop = event.otherFromBottom = false;
    }
    if (dy != 0) {
        event.thisFromTop = tiles ? dy < 0 : colY > other.colY;
        event.thisFromBottom = tiles ? dy > 0 : other.colY > colY;
        event.otherFromTop = !event.thisFromTop;
        event.otherFromBottom = !event.thisFromBottom;
        event.thisFromLeft = event.thisFromRight = event.otherFromLeft = event.otherFromRight = false;
    }

    event.thisCollidedWithActor = true;
    event.thisCollidedWithTile = tiles;
    event.thisCollidedWithSensor = response ? sensorResponse : (colMask && !colMask->solid);
    event.thisCollidedWithTerrain = false;
    event.otherCollidedWithActor = true;
    event.otherCollidedWithTile = tiles;
    event.otherCollidedWithSensor = mask_ && !mask_->solid;
    event.otherCollidedWithTerrain = false;
}

int CollisionActor::alreadyCollided(const Collision& event) const {
    for (const auto& [key, e] : simpleCollisions) {
        const bool samePair = (e->maskA == event.maskA && e->maskB == event.maskB) ||
                              (e->maskA == event.maskB && e->maskB == event.maskA);
        if (!samePair) continue;
        const bool tilePair = maskGroup(e->maskA) == 1 || maskGroup(e->maskB) == 1;
        const bool sameAxis = (horizontalHit(*e) && horizontalHit(event)) || (verticalHit(*e) && verticalHit(event));
        if (!e->solidCollision || !tilePair || sameAxis) return key;
    }
    return -1;
}

Collision* CollisionActor::addCollision(Collision* event) {
    if (!event) return event;
    const int key = alreadyCollided(*event);
    if (key < 0) {
        if (Collision* replaced = simpleCollisions.put(collisionsCount, event); replaced && replaced != event)
            Collision::recycle(replaced);
        ++collisionsCount;
        return event;
    }
    Collision* old = simpleCollisions.find(key);
    if (Collision* linked = event->switchData(old->linkedCollision)) linked->remove = false;
    event->remove = false;
    simpleCollisions.put(key, event);
    Collision::recycle(old);
    return event;
}

void CollisionActor::clearCollidedList() {
    collidedList.clear();
    listChecked = 0;
}

void CollisionActor::clearCollisionInfoList() {
    if (collisionsCount <= 0) return;
    for (const auto& [key, e] : simpleCollisions) {
        e->remove = true;
        if (e->linkedCollision) e->linkedCollision->remove = true;
    }
}

void CollisionActor::handleCollisionsSimple() {
    if (collisionsCount <= 0) return;
    // By index: a listener may move this actor, which replaces or adds entries.
    for (std::size_t i = 0; i < simpleCollisions.size(); ++i) {
        Collision* event = simpleCollisions.at(i).second;
        if (event && !event->remove) deliverCollision(*event);
    }
}

void CollisionActor::disposeRemovedCollisionInfo() {
    if (collisionsCount <= 0) return;
    // A dropped event goes back to the pool; its partner in the other actor loses its link.
    const int largest = simpleCollisions.removeIf([](Collision& e) {
        if (!e.remove) return false;
        Collision::recycle(&e);
        return true;
    });
    collisionsCount = largest + 1;
}

void CollisionActor::clearSimpleCollisions() {
    simpleCollisions.removeIf([](Collision& e) {
        // The other actor's view names this actor: it is no longer delivered and goes at its next disposal.
        if (e.linkedCollision) e.linkedCollision->remove = true;
        Collision::recycle(&e);
        return true;
    });
    collisionsCount = 0;
}

}  // namespace velmora
