#pragma once
// A rectangle collision mask of the simple collision system, in pixels,
// placed at (x, y) relative to its owner.
namespace velmora {

class Hitbox {
public:
    Hitbox(int width = 1, int height = 1, int x = 0, int y = 0, bool solid = true, int groupID = 0)
        : width(width), height(height), x(x), y(y), solid(solid), groupID(groupID) {}
    virtual ~Hitbox() = default;

    int width;
    int height;
    int x;
    int y;
    bool solid;
    int groupID;
};

}  // namespace velmora
