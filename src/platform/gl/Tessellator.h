#pragma once
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Point.h"

namespace platform::display {

// Turns flattened vector primitives into triangle lists (three points per
// triangle) in the primitive's own coordinates.
namespace tessellator {

// Closed contours filled by the even-odd rule: concave outlines, holes and
// self-intersections are all covered, by a sweep into trapezoids.
void fill(const std::vector<std::vector<Point>>& contours, std::vector<Point>& out);

// A polyline of the given line style: segments as quads, joins and caps as
// the style asks (round ones as polygons).
void stroke(const GraphicsStrokePrimitive& stroke, std::vector<Point>& out);

}  // namespace tessellator
}  // namespace platform::display
