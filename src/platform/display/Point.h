/*
 * A pair of doubles with small vector helpers, where setTo() and offset() change the point in
 * place while add(), subtract() and clone() return a new one.
 */
#pragma once
#include <string>

namespace platform::display {

// A 2-D point or vector in drawing pixels.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double length() const;
    void setTo(double px, double py) { x = px; y = py; }
    void offset(double dx, double dy) { x += dx; y += dy; }
    Point add(const Point& o) const { return {x + o.x, y + o.y}; }
    Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
    Point clone() const { return *this; }
    // Exact, with no tolerance for rounding; a NaN coordinate makes a point unequal even to
    // itself.
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    bool operator==(const Point& o) const = default;

    static double distance(const Point& a, const Point& b);
    static Point interpolate(const Point& a, const Point& b, double f);
    std::string toString() const;
};

}  // namespace platform::display
