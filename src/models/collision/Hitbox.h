#pragma once
// Hitbox: a rectangle placed inside the parent actor, offset from the corner
// of the actor's collision box.
#include "models/collision/Mask.h"

namespace velmora {

class Hitbox : public Mask {
public:
    Hitbox(int width = 1, int height = 1, int x = 0, int y = 0, bool solid = true, int groupID = 0)
        : Hitbox(MaskClass::Hitbox, width, height, x, y, solid, groupID) {}

    int _width = 1, _height = 1, _x = 0, _y = 0;

    int width() const { return _width; }
    int height() const { return _height; }
    int x() const { return _x; }
    int y() const { return _y; }
    // A value equal to the current one changes nothing; otherwise the compound
    // holding this mask (or, outside one, the mask itself) updates.
    int setWidth(int value) { return setField(_width, value); }
    int setHeight(int value) { return setField(_height, value); }
    int setX(int value) { return setField(_x, value); }
    int setY(int value) { return setField(_y, value); }

    // A new hitbox of the same geometry, solidity and group, with no parent and no compound.
    std::shared_ptr<Hitbox> clone() const;

    // The two rectangles overlap (strictly); records this rectangle in lastBounds.
    virtual bool collideHitbox(Hitbox& other);
    // This rectangle against the other parent's whole box.
    bool collideMask(Mask& other) override;
    void update() override;

    // This rectangle in scene coordinates (the parent's box corner plus the offset).
    platform::display::Rectangle sceneRect() const;

protected:
    Hitbox(MaskClass cls, int width, int height, int x, int y, bool solid, int groupID);
    bool runCheck(MaskClass cls, Mask& other) override;

private:
    int setField(int& field, int value);
};

}  // namespace velmora
