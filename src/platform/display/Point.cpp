#include "platform/display/Point.h"

#include <cmath>
#include <sstream>

namespace platform::display {

double Point::length() const { return std::hypot(x, y); }

double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// f = 1 gives a, f = 0 gives b (the classic display-list convention).
Point Point::interpolate(const Point& a, const Point& b, double f) {
    return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f};
}

std::string Point::toString() const {
    std::ostringstream s;
    s << "(x=" << x << ", y=" << y << ")";
    return s.str();
}

}  // namespace platform::display
