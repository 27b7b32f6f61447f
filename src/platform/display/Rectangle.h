/*
 * Holds a position and a size, and computes the far edges from them on each call, so changing x or
 * y moves the whole rectangle. Sizes are stored as given, and a negative one simply counts as
 * empty. The set operations containsRect(), intersection() and unionWith() use isEmpty() to sort
 * out such operands first.
 */
#pragma once
#include <string>

#include "platform/display/Point.h"

namespace platform::display {

// An axis-aligned rectangle; a width or height of 0 or less is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {x + width, y + height}; }

    // Negated comparisons, so that a NaN size counts as empty too.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    void setEmpty() { x = y = width = height = 0; }
    void setTo(double px, double py, double w, double h) { x = px; y = py; width = w; height = h; }
    // Half-open: the right and bottom edges are outside.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const;
    Rectangle intersection(const Rectangle& r) const;
    // The union ignores empty rectangles.
    Rectangle unionWith(const Rectangle& r) const;
    // Each side moves by dx or dy, so the centre stays put: x = 10, width = 20 and dx = 5 give x =
    // 5, width = 30. Negative amounts shrink and can leave the rectangle empty.
    void inflate(double dx, double dy) { x -= dx; y -= dy; width += 2 * dx; height += 2 * dy; }
    void offset(double dx, double dy) { x += dx; y += dy; }
    Rectangle clone() const { return *this; }
    // Compares the four numbers, so two empty rectangles at different positions are not equal.
    bool equals(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator==(const Rectangle& r) const = default;
    std::string toString() const;
};

}  // namespace platform::display
