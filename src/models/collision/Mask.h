#pragma once
// Mask: the base of the collision masks of simple physics, standing for its
// parent actor's whole collision box. A mask never moves by itself: every test
// reads the parent's box (colX, colY, cacheWidth, cacheHeight) at that moment.
//
// collide() picks the test by the classes of the two masks: a mask offers one
// test per class of the other mask (its "checks"); when this mask offers none
// for the other's class, the other mask's test for this class runs on the
// other mask, and its bookkeeping (lastBounds, lastCheckedMask) is written
// there. Neither offering one: no collision.
//
// Masks are shared (std::shared_ptr): an actor holds its own mask and the
// mask in use, a compound mask holds its members. The parent and the compound
// are plain back references: the actor clears them (assignTo(nullptr)) before
// it goes, a compound clears its members' reference when it goes.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "utils/Object.h"

namespace velmora {

class ClassRecord;
class CollisionActor;
class CollisionInfo;
class Hitbox;
class Masklist;

// The mask classes; the dispatch between two masks is decided by them.
enum class MaskClass { Mask, Hitbox, Masklist, Grid, Pixelmask };

// An Object so that scripts reach masks by name (an event's masks, the tile grid's cells).
class Mask : public std::enable_shared_from_this<Mask>, public Object {
public:
    // Stands for the parent actor's group; a compound resolves it for good when it uses the member.
    static constexpr int PARENT_GROUP = -1000;

    Mask() : Mask(MaskClass::Mask) {}
    virtual ~Mask() = default;
    // A copy has the settings (group, solidity, collideTypes, last record) and
    // belongs to nothing: no parent, no compound. Shape definitions are kept as
    // copyable prototypes and each actor gets its own copies.
    Mask(const Mask& other);
    // Takes the other's settings; this mask keeps its own parent and compound.
    Mask& operator=(const Mask& other);

    CollisionActor* parent = nullptr;
    int groupID = 0;
    Masklist* list = nullptr;  // the compound holding this mask, or null
    platform::display::Rectangle lastBounds;  // the box recorded by the last hit
    Mask* lastCheckedMask = nullptr;          // the mask that recorded the last hit
    int lastColID = -1;                       // the other side's group of the last compound or grid hit
    bool solid = true;
    std::vector<int> collideTypes;  // group IDs this mask's groups collide with

    MaskClass maskClass() const { return class_; }
    // "Mask", "Hitbox", "Masklist", "Grid" or "Pixelmask".
    std::string_view className() const;
    // Whether this is a Hitbox or one of its subclasses (Masklist, Grid, Pixelmask).
    bool isHitbox() const { return class_ != MaskClass::Mask; }
    // Whether this mask offers a test for masks of the given class.
    bool offersCheck(MaskClass other) const;

    // The dispatcher. Raises the text error "Mask must be attached to a parent Entity" without a parent.
    virtual bool collide(Mask& other);
    // The two parents' boxes overlap (strictly: touching edges do not).
    virtual bool collideMask(Mask& other);
    // other.collide(this).
    virtual bool collideMasklist(Masklist& other);
    // Binds the mask to an actor (null: to none); update() runs when not null.
    virtual void assignTo(CollisionActor* actor);
    virtual void update() {}

    // Projects the parent's box, relative to its origin offset, on the axis: min and max into projection.
    void projectMask(const platform::display::Point& axis, CollisionInfo& projection) const;
    void debugDraw(void* /*graphics*/, double /*scaleX*/, double /*scaleY*/) {}

    // The parent, or the text error "Mask must be attached to a parent Entity".
    CollisionActor& owner() const;

    // By-name access to the mask classes (registers Mask, Hitbox, Masklist,
    // Grid and Pixelmask; models/collision/MaskRecord.cpp).
    static const ClassRecord& record();

protected:
    explicit Mask(MaskClass cls) : class_(cls) {}
    // Runs this mask's test for masks of class cls against other (offersCheck(cls) is true).
    virtual bool runCheck(MaskClass cls, Mask& other);

private:
    MaskClass class_;
};

}  // namespace velmora
