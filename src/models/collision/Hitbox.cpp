/*
 * Tests an axis-aligned rectangle, placed relative to its owner actor, against another rectangle
 * or another actor's whole cached box. runCheck() takes the rectangle test for that mask class and
 * leaves the other classes to Mask. A hit records its result in lastBounds and lastCheckedMask,
 * while a miss leaves both as they were.
 */
#include "models/collision/Hitbox.h"

#include "models/collision/CollisionActor.h"
#include "models/collision/Masklist.h"

namespace velmora {

Hitbox::Hitbox(MaskClass cls, int width, int height, int x, int y, bool isSolid, int group)
    : Mask(cls), _width(width), _height(height), _x(x), _y(y) {
    lastBounds.width = width;
    lastBounds.height = height;
    solid = isSolid;
    groupID = group;
}

// An unchanged value returns early, so the list does no needless update. The field is stored
// before the update, which therefore sees the new value.
int Hitbox::setField(int& field, int value) {
    if (field == value) return field;
    field = value;
    if (list)
        list->update();
    else if (parent)
        update();
    return field;
}

std::shared_ptr<Hitbox> Hitbox::clone() const {
    return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

platform::display::Rectangle Hitbox::sceneRect() const {
    const CollisionActor& a = owner();
    return {_x + a.colX, _y + a.colY, static_cast<double>(_width), static_cast<double>(_height)};
}

bool Hitbox::runCheck(MaskClass cls, Mask& other) {
    // The cast is unchecked, so cls must match the real class of other.
    if (cls == MaskClass::Hitbox) return collideHitbox(static_cast<Hitbox&>(other));
    return Mask::runCheck(cls, other);
}

bool Hitbox::collideHitbox(Hitbox& other) {
    const CollisionActor& a = owner();
    const CollisionActor& b = other.owner();
    const double left = _x + a.colX, top = _y + a.colY;
    const double oleft = other._x + b.colX, otop = other._y + b.colY;
    // The comparisons are strict, so boxes that only touch do not collide: with left 0 and width
    // 10, another box at 10 misses (10 > 10 is false) and one at 9 overlaps.
    if (left + _width > oleft && top + _height > otop && left < oleft + other._width && top < otop + other._height) {
        lastBounds.setTo(left, top, _width, _height);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

bool Hitbox::collideMask(Mask& other) {
    const CollisionActor& a = owner();
    const CollisionActor& b = other.owner();
    const double left = _x + a.colX, top = _y + a.colY;
    if (left + _width > b.colX && top + _height > b.colY && left < b.colX + b.cacheWidth &&
        top < b.colY + b.cacheHeight) {
        // The right and bottom edges of the parent's box, as this test has always recorded them.
        lastBounds.setTo(a.colX + a.cacheWidth, a.colY + a.cacheHeight, a.cacheWidth, a.cacheHeight);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

void Hitbox::update() {
    if (parent && list) list->update();
}

}  // namespace velmora
