/*
 * Combines rectangles by comparing their edges, then turns the resulting edges back into a
 * position and a size, with empty operands handled before any edge is compared.
 */
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <sstream>

namespace platform::display {

bool Rectangle::containsRect(const Rectangle& r) const {
    // Without this, an empty rectangle lying within the edges would count as contained.
    if (r.isEmpty()) return false;
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool Rectangle::intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }

Rectangle Rectangle::intersection(const Rectangle& r) const {
    if (isEmpty() || r.isEmpty()) return {};
    double l = std::max(x, r.x), t = std::max(y, r.y);
    double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
    // Rectangles that only touch share no area: spans 0 to 10 and 10 to 20 give l = rr = 10, so
    // the result is empty.
    if (rr <= l || b <= t) return {};
    return {l, t, rr - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double l = std::min(x, r.x), t = std::min(y, r.y);
    double rr = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
    return {l, t, rr - l, b - t};
}

std::string Rectangle::toString() const {
    std::ostringstream s;
    s << "(x=" << x << ", y=" << y << ", w=" << width << ", h=" << height << ")";
    return s.str();
}

}  // namespace platform::display
