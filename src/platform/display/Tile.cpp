/*
 * Builds a tile's transform by scaling, then rotating about the tile's origin, then moving to x,
 * y.
 */
#include "platform/display/Tile.h"

#include <cmath>
#include <numbers>

namespace platform::display {

Matrix Tile::matrix() const {
    // Gives what the general form gives at angle 0, without the trigonometry.
    if (rotation == 0) return Matrix(scaleX, 0, 0, scaleY, x, y);
    double r = rotation * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // With scales 2 and 3 and a rotation of 90, the first four values come to about 0, 2, -3, 0.
    return Matrix(scaleX * cs, scaleX * sn, -scaleY * sn, scaleY * cs, x, y);
}

}  // namespace platform::display
