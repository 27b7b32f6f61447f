#pragma once
// One corner set of an autotile format: for each quarter of a tile, the
// position (in quarter tiles) of the quarter to copy from the autotile frame.
#include <string>

#include "platform/display/Point.h"

namespace velmora {

class Corners {
public:
    using Point = platform::display::Point;
    Corners(Point tl, Point tr, Point bl, Point br) : tl(tl), tr(tr), bl(bl), br(br) {}
    Point tl, tr, bl, br;
    std::string toString() const;
};

}  // namespace velmora
