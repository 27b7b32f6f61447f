#pragma once
#include <string>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Operations that "append" a transform (translate, scale, rotate, concat)
// apply it after the present one.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double ma, double mb, double mc, double md, double mtx, double mty)
        : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

    void identity() { *this = Matrix(); }
    void setTo(double ma, double mb, double mc, double md, double mtx, double mty) { *this = Matrix(ma, mb, mc, md, mtx, mty); }
    void translate(double dx, double dy) { tx += dx; ty += dy; }
    void scale(double sx, double sy);
    void rotate(double radians);
    // this = this followed by m.
    void concat(const Matrix& m);
    // Returns false (and leaves the identity) when the matrix is singular.
    bool invert();
    Matrix inverted() const;
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const;

    // rotate, then scale, then translate.
    void createBox(double sx, double sy, double rotation = 0, double x = 0, double y = 0);
    // The box that maps the unit gradient square (-819.2..819.2) onto the
    // rectangle (x, y, width, height), turned by rotation.
    void createGradientBox(double width, double height, double rotation = 0, double x = 0, double y = 0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The bounding box of the transformed rectangle (empty stays empty).
    Rectangle transformRect(const Rectangle& r) const;

    Matrix clone() const { return *this; }
    bool equals(const Matrix& m) const { return *this == m; }
    bool operator==(const Matrix& m) const = default;
    std::string toString() const;

    // a * b: apply a, then b.
    static Matrix multiply(const Matrix& first, const Matrix& then);
};

}  // namespace platform::display
