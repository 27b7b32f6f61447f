/*
 * Decides which of two masks runs a test, and carries out the plainest one, box against box.
 * collide() looks both classes up in a bit table, then runCheck() on the chosen mask leads to
 * collideMask() or collideMasklist(). The box test reads both parents at that moment, so each mask
 * needs one by then.
 */
#include "models/collision/Mask.h"

#include <algorithm>

#include "models/collision/CollisionActor.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/Masklist.h"
#include "utils/TextError.h"

namespace velmora {

namespace {
// The checks each class offers, by the other mask's class (bit per MaskClass).
constexpr unsigned bit(MaskClass c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned kMaskChecks = bit(MaskClass::Mask) | bit(MaskClass::Masklist);
constexpr unsigned kHitboxChecks = kMaskChecks | bit(MaskClass::Hitbox);
constexpr unsigned kGridChecks = kHitboxChecks | bit(MaskClass::Pixelmask);
// Indexed by MaskClass, so the rows must follow the enum's order. A Hitbox has no Grid bit but a
// Grid has the Hitbox bit, so the grid tests that pair; two grids find no bit on either side, and
// Mask::collide() answers false.
constexpr unsigned kChecks[] = {kMaskChecks, kHitboxChecks, kHitboxChecks, kGridChecks, kGridChecks};
}  // namespace

Mask::Mask(const Mask& other)
    : std::enable_shared_from_this<Mask>(),
      Object(),
      groupID(other.groupID),
      lastBounds(other.lastBounds),
      lastColID(other.lastColID),
      solid(other.solid),
      collideTypes(other.collideTypes),
      class_(other.class_) {}

Mask& Mask::operator=(const Mask& other) {
    if (this == &other) return *this;
    groupID = other.groupID;
    lastBounds = other.lastBounds;
    // The other's record may point to a mask with a different lifetime, so it is dropped, not
    // copied. class_ stays too, since it names this object's actual type.
    lastCheckedMask = nullptr;
    lastColID = other.lastColID;
    solid = other.solid;
    collideTypes = other.collideTypes;
    return *this;
}

std::string_view Mask::className() const {
    switch (class_) {
        case MaskClass::Mask: return "Mask";
        case MaskClass::Hitbox: return "Hitbox";
        case MaskClass::Masklist: return "Masklist";
        case MaskClass::Grid: return "Grid";
        case MaskClass::Pixelmask: return "Pixelmask";
    }
    return "Mask";
}

bool Mask::offersCheck(MaskClass other) const {
    return (kChecks[static_cast<unsigned>(class_)] & bit(other)) != 0;
}

CollisionActor& Mask::owner() const {
    if (!parent) throw TextError("Mask must be attached to a parent Entity");
    return *parent;
}

bool Mask::collide(Mask& other) {
    if (!parent) throw TextError("Mask must be attached to a parent Entity");
    if (offersCheck(other.class_)) return runCheck(other.class_, other);
    if (other.offersCheck(class_)) return other.runCheck(class_, *this);
    return false;
}

bool Mask::runCheck(MaskClass cls, Mask& other) {
    if (cls == MaskClass::Masklist) return collideMasklist(static_cast<Masklist&>(other));
    return collideMask(other);
}

bool Mask::collideMask(Mask& other) {
    const CollisionActor& a = owner();
    const CollisionActor& b = other.owner();
    // With one box from 0 to 32 and another starting at 32, 32 < 32 is false, so touching edges do
    // not count.
    if (b.colX < a.colX + a.cacheWidth && b.colY < a.colY + a.cacheHeight && a.colX < b.colX + b.cacheWidth &&
        a.colY < b.colY + b.cacheHeight) {
        lastBounds.setTo(a.colX, a.colY, a.cacheWidth, a.cacheHeight);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

bool Mask::collideMasklist(Masklist& other) { return other.collide(*this); }

void Mask::assignTo(CollisionActor* actor) {
    // Set before update(), so that an override already sees the new parent.
    parent = actor;
    if (actor) update();
}

void Mask::projectMask(const platform::display::Point& axis, CollisionInfo& projection) const {
    const CollisionActor& a = owner();
    const double w = a.cacheWidth, h = a.cacheHeight, ox = a.currOffset.x, oy = a.currOffset.y;
    // A 32 by 32 box with origin offset (16, 16) has its corners at -16 and 16, so the axis (1, 0)
    // gives min -16 and max 16.
    const double corners[4][2] = {{-ox, -oy}, {w - ox, -oy}, {-ox, h - oy}, {w - ox, h - oy}};
    double lo = 9999999999.0, hi = -9999999999.0;
    for (const auto& c : corners) {
        const double d = c[0] * axis.x + c[1] * axis.y;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    projection.min = lo;
    projection.max = hi;
}

}  // namespace velmora
