#pragma once
// CollisionActor: an actor as simple physics sees it. The actor class derives
// from it and gets its collision box, its masks, its movement by explicit
// displacement (stepping pixel by pixel when asked, stopping flush against
// solid obstacles, entering regions on the way), its mask queries and its
// simple collision events (filled, kept one per pair of masks, delivered and
// disposed of).
//
// Wiring for the actor class (class Actor : ..., public CollisionActor):
// - hooks: getGroupID() (its groupID), collisionRecycled() (recycled),
//   collisionIsRegion() (isRegion), collisionIsTileGrid() (ID ==
//   TILE_GRID_ACTOR_ID), regionAddActor() (Region::addActor), and
//   deliverCollision(): Actor::lastCollided = the event's otherActor, the
//   actor's collisionListeners, then the engine's handleCollision. A reversed
//   view for the other side is made with Collision::writeSwitched into a
//   pooled event, never with switchData (which would relink the stored event).
// - the constructor's mask: HITBOX is a plain Mask already in use; a region
//   without a physics world sets HITBOX and setShape() to its not solid
//   Hitbox of group REGION_GROUP; the animation switch in simple physics sets
//   both HITBOX and setShape() to the animation's Masklist (one per actor,
//   built from copies of the animation's boxes).
// - the step, in simple physics: handleCollisionsSimple() when the actor or
//   the engine has collision listeners for it, then
//   disposeRemovedCollisionInfo() every step.
// - the engine: setGroups() at scene load with the run-time groups (their
//   visit must not hand out actors that have been destroyed), and
//   GroupCollisionMap filled from the game model; Collision::addResponse for
//   the script API (an actor type's groupID, a group's ID, else -1).
// The fields below are the actor's own fields of the same names.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "models/collision/Collision.h"
#include "models/collision/Mask.h"
#include "platform/display/Point.h"

namespace velmora {

// Visits the members of one run-time group in order; visit returns false to stop.
class GroupVisitor {
public:
    virtual bool visit(CollisionActor& member) = 0;

protected:
    ~GroupVisitor() = default;
};

// The engine's run-time groups, as the mask queries walk them.
class ActorGroups {
public:
    virtual ~ActorGroups() = default;
    // Calls the visitor for every member of the group, in the group's order
    // (dead and recycled members included); nothing for an unknown group.
    virtual void visitGroup(int groupID, GroupVisitor& visitor) = 0;
};

// The simple collision events of one actor: at most one per pair of masks,
// under running keys, walked in key order.
class SimpleCollisionTable {
public:
    using Entry = std::pair<int, Collision*>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& at(std::size_t index) const { return entries_[index]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    // The event under the key, or null.
    Collision* find(int key) const;
    // Stores the event under the key and returns the one it replaced (or null).
    Collision* put(int key, Collision* event);
    // Takes out every event for which drop(event) is true; returns the largest key left, or -1.
    template <class F>
    int removeIf(F&& drop);

private:
    std::vector<Entry> entries_;  // sorted by key
};

class CollisionActor {
public:
    // The ID of a tile layer's grid actor.
    static constexpr int TILE_GRID_ACTOR_ID = 100000000;
    // The regions' group; never an obstacle group of the movement.
    static constexpr int REGION_GROUP = -2;

    CollisionActor();
    virtual ~CollisionActor();
    CollisionActor(const CollisionActor&) = delete;
    CollisionActor& operator=(const CollisionActor&) = delete;

    // ---- the engine's run-time groups, walked by the mask queries
    static void setGroups(ActorGroups* groups);
    static ActorGroups* groups();
    static void resetStatics();

    // ---- state
    double realX = 0, realY = 0;  // the origin point in scene pixels
    double colX = 0, colY = 0;    // the collision box's left and top edge
    double cacheWidth = 0, cacheHeight = 0;
    platform::display::Point currOffset;  // the origin's offset from the frame's centre
    double xSpeed = 0, ySpeed = 0;        // zeroed by a solid stop
    bool collidable = true;
    std::shared_ptr<Mask> HITBOX;  // the actor's own mask; its collideTypes are the obstacle groups
    Mask* colMask = nullptr;       // the other actor's mask in the last hit
    std::vector<CollisionActor*> collidedList;  // actors touched by the current movement
    int listChecked = 0;                        // entries of collidedList already turned into events
    SimpleCollisionTable simpleCollisions;
    int collisionsCount = 0;  // the next free key of simpleCollisions
    double _x = 0, _y = 0;    // realX, realY saved while a query tests another position

    // The mask in use.
    Mask* shape() const { return mask_.get(); }
    const std::shared_ptr<Mask>& shapePtr() const { return mask_; }
    // The old mask is released (assignTo(nullptr)), the new one assigned to this actor.
    Mask* setShape(std::shared_ptr<Mask> mask);

    // ---- hooks for the actor class
    virtual int getGroupID() const = 0;
    virtual bool collisionRecycled() const { return false; }
    virtual bool collisionIsRegion() const { return false; }
    virtual bool collisionIsTileGrid() const { return false; }
    // How traces name the actor.
    virtual std::string collisionName() const { return "an actor"; }
    // A region: the actor entered it.
    virtual void regionAddActor(CollisionActor& /*actor*/) {}
    // A region: the actor left it (its last contact with the region ended, or it was recycled).
    virtual void regionRemoveActor(CollisionActor& /*actor*/) {}
    // Delivers one event: the actor's own collision listeners, then the engine's dispatch.
    virtual void deliverCollision(Collision& /*event*/) {}

    // ---- movement
    void moveActorBy(double dx, double dy, bool noCollision = true, bool sweep = false);
    void moveActorTo(double x, double y, bool noCollision = true, bool sweep = false) {
        moveActorBy(x - realX, y - realY, noCollision, sweep);
    }
    // Moves speed pixels towards (x, y); a nearer target is overshot.
    void moveActorTowards(double x, double y, double speed, bool noCollision = true, bool sweep = false);
    void resetReal(double x, double y);
    // From the frame centre to the blocking edge of the mask part that hit.
    double adjustByWidth(bool right) const;
    double adjustByHeight(bool down) const;

    // ---- mask queries (each places the actor at (x, y) for the test)
    CollisionActor* collide(int groupID, double x, double y);
    void collideInto(int groupID, double x, double y, std::vector<CollisionActor*>& list);
    // collideInto collidedList for every group but the regions'; the last actor added, or null.
    CollisionActor* collideTypes(const std::vector<int>& types, double x, double y);
    CollisionActor* collideWith(CollisionActor& actor, double x, double y);

    // ---- simple collision events
    Collision* getAllCollisionInfo(double dx, double dy);
    void fillCollisionInfo(Collision& event, CollisionActor& other, double dx, double dy);
    Collision* addCollision(Collision* event);
    int alreadyCollided(const Collision& event) const;
    void clearCollidedList();
    void clearCollisionInfoList();
    // Delivers every event not marked for removal, in key order.
    void handleCollisionsSimple();
    // Drops the marked events; collisionsCount becomes one past the largest key left.
    void disposeRemovedCollisionInfo();
    // Recycles every event; their partners in other actors lose their links and
    // are marked for removal, so nobody is handed an event naming a gone actor.
    // Runs when the actor goes (the destructor calls it too).
    void clearSimpleCollisions();

private:
    friend class QueryVisitor;
    // The query tests against one candidate (boxes, collidable, masks); sets colMask on a hit.
    bool queryHits(CollisionActor& member);
    bool moveAxis(bool horizontal, double d, bool sweep, const std::vector<int>& types);

    std::shared_ptr<Mask> mask_;
};

template <class F>
int SimpleCollisionTable::removeIf(F&& drop) {
    std::size_t kept = 0;
    int largest = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (drop(*entries_[i].second)) continue;
        largest = entries_[i].first;
        entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    return largest;
}

}  // namespace velmora
