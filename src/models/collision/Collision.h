#pragma once
// Collision: one collision between two actors seen from one of them (the
// "this" side) against the other. Both physics modes hand these to listeners.
// Events are pooled: a listener receives one for the duration of one dispatch
// and must not keep it.
//
// The actor fields hold CollisionActor pointers: every actor derives from
// CollisionActor, so a listener may static_cast them to the actor class.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Rectangle.h"
#include "utils/Object.h"

class b2Contact;
class b2Fixture;

namespace velmora {

class ClassRecord;
class CollisionActor;
class CollisionPoint;
class Mask;

// An Object so that listeners written as scripts read events by name.
class Collision : public Object {
public:
    Collision();
    // A linked partner loses its link (it would otherwise name a gone event).
    ~Collision() override;
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;

    bool thisFromTop = false, thisFromLeft = false, thisFromBottom = false, thisFromRight = false;
    bool thisCollidedWithActor = false, thisCollidedWithTile = false, thisCollidedWithSensor = false,
         thisCollidedWithTerrain = false;
    bool otherFromTop = false, otherFromLeft = false, otherFromBottom = false, otherFromRight = false;
    bool otherCollidedWithActor = false, otherCollidedWithTile = false, otherCollidedWithSensor = false,
         otherCollidedWithTerrain = false;
    // Contact points of a physics contact (empty in simple physics); linked
    // events share one list while they are linked, and an event leaves the
    // pool with a list of its own. Whoever fills the points frees them.
    std::shared_ptr<std::vector<CollisionPoint*>> points;
    CollisionActor* thisActor = nullptr;
    CollisionActor* otherActor = nullptr;
    b2Fixture* thisShape = nullptr;
    b2Fixture* otherShape = nullptr;
    CollisionActor* actorA = nullptr;
    CollisionActor* actorB = nullptr;
    Mask* maskA = nullptr;
    Mask* maskB = nullptr;
    int groupA = 0;
    int groupB = 0;
    platform::display::Rectangle bounds;
    bool useBounds = false;
    bool remove = false;
    bool solidCollision = false;
    Collision* linkedCollision = nullptr;

    // Empties points and resets every flag and reference; groupA and groupB keep their values.
    // A linked partner loses its link to this event. A list shared with
    // another event is left to that event: this one takes a new empty list
    // (emptying the shared one would empty the other's points, and keeping
    // it would let two events taken from the pool fill one list). Points
    // still in a list of this event's own go back to their pool: the engine
    // frees its points before it lets an event go, so only points written
    // by name are left, and dropping them would lose them for good.
    void clear();
    // Links this event and other both ways (null: no link); former partners of either lose their links.
    void link(Collision* other);
    // Writes this event seen from the other actor into other, links the two and returns other (null: null).
    // Links are always mutual: a former partner of either event loses its link.
    Collision* switchData(Collision* other);
    // Writes this event seen from the other actor into other without touching any link
    // (for a reversed view handed to listeners while this event stays linked).
    void writeSwitched(Collision& other) const;

    // A pooled event (cleared when it was recycled) or a new one; the caller owns it until recycle().
    static Collision* get();
    // A pooled event with this event's fields, without its points and its link
    // (for a table that must own the event it is given).
    Collision* pooledCopy() const;
    // Clears the event and returns it to the pool. While a delivery runs
    // (Delivery below) the event is kept whole until the outermost delivery
    // ends: a listener that ends a contact (an animation change, recycling an
    // actor) or moves its actor must not empty the event that the next
    // listener of the same walk receives.
    static void recycle(Collision* event);
    // As recycle, and its points go back to their pool first (with it, when deferred).
    static void dropWithPoints(Collision* event);
    static std::size_t pooled();

    // Marks a delivery of events to listeners for its lifetime (nests).
    class Delivery {
    public:
        Delivery();
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
    };

    // Stores the response text for the pair of groups, both ways round.
    // Callers pass an actor type's groupID, a group's ID, or -1 for anything else.
    static void addResponse(int groupA, int groupB, const std::string& response);
    // The response text for [groupA][groupB], or null when there is none.
    static const std::string* response(int groupA, int groupB);
    // Box2D's pre-solve: a contact between bodies whose groups answer
    // "sensor" is disabled for this step (the bodies pass through each other,
    // the contact and its events go on).
    static void preSolve(b2Contact* contact);

    static void resetStatics();

    // The pool and the response table as they stand (by-name reading).
    static const std::vector<std::unique_ptr<Collision>>& recycledCollisions();
    static const std::unordered_map<int, std::unordered_map<int, std::string>>& collisionResponses();
    // By-name access (models/collision/CollisionRecord.cpp).
    static const ClassRecord& record();

private:
    void unlink();
};

}  // namespace velmora
