#pragma once
#include <memory>

#include "platform/display/Matrix.h"

namespace platform::display {

class Tileset;

// One tile of a Tilemap: the rectangle `id` of the tile set, placed by its
// own position, scale, rotation (degrees) and alpha.
class Tile {
public:
    explicit Tile(int id = 0, double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0)
        : id(id), x(x), y(y), scaleX(scaleX), scaleY(scaleY), rotation(rotation) {}

    int id;
    double x;
    double y;
    double scaleX;
    double scaleY;
    double rotation;
    double alpha = 1;
    bool visible = true;
    // A tile set of its own; null means the tile map's.
    std::shared_ptr<Tileset> tileset;

    // Tile -> tile map coordinates.
    Matrix matrix() const;
};

}  // namespace platform::display
