/*
 * Composes, inverts and applies 2-D affine transforms. In multiply() the left factor acts first,
 * and concat() and rotate() rely on that order to append. inverted() works on a copy, so the
 * original keeps its values.
 */
#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform::display {

void Matrix::scale(double sx, double sy) {
    a *= sx; c *= sx; tx *= sx;
    b *= sy; d *= sy; ty *= sy;
}

void Matrix::rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

Matrix Matrix::multiply(const Matrix& m1, const Matrix& m2) {
    return Matrix(m1.a * m2.a + m1.b * m2.c, m1.a * m2.b + m1.b * m2.d,
                  m1.c * m2.a + m1.d * m2.c, m1.c * m2.b + m1.d * m2.d,
                  m1.tx * m2.a + m1.ty * m2.c + m2.tx, m1.tx * m2.b + m1.ty * m2.d + m2.ty);
}

void Matrix::concat(const Matrix& m) { *this = multiply(*this, m); }

bool Matrix::isInvertible() const {
    double det = determinant();
    return det != 0 && std::isfinite(det);
}

bool Matrix::invert() {
    double det = determinant();
    // NaN is not equal to 0, so isfinite() is needed to catch it along with infinity.
    if (det == 0 || !std::isfinite(det)) {
        identity();
        return false;
    }
    Matrix r(d / det, -b / det, -c / det, a / det, 0, 0);
    // The new translation is the old one sent through the inverted linear part and negated: with a
    // = d = 2, b = c = 0 and tx = 10, r.a is 0.5 and r.tx is -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    *this = r;
    return true;
}

Matrix Matrix::inverted() const {
    Matrix m = *this;
    m.invert();
    return m;
}

void Matrix::createBox(double sx, double sy, double rotation, double x, double y) {
    // identity, rotate, scale, translate
    double cs = std::cos(rotation), sn = std::sin(rotation);
    setTo(cs * sx, sn * sy, -sn * sx, cs * sy, x, y);
}

void Matrix::createGradientBox(double width, double height, double rotation, double x, double y) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    // The gradient square is 1638.4 wide, so a width of 819.2 gives sx = 0.5.
    double sx = width / 1638.4, sy = height / 1638.4;
    a = cs * sx; b = sn * sy; c = -sn * sx; d = cs * sy;
    // The square is centred on the origin, hence the half size: x = 10 and width = 100 give tx =
    // 60.
    tx = x + width / 2;
    ty = y + height / 2;
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    if (r.isEmpty()) return {};
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                  transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    // After a rotation or a flip any corner may be the outermost, so all four are compared.
    for (auto& q : p) {
        l = std::min(l, q.x); rr = std::max(rr, q.x);
        t = std::min(t, q.y); bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

std::string Matrix::toString() const {
    std::ostringstream s;
    s << "(a=" << a << ", b=" << b << ", c=" << c << ", d=" << d << ", tx=" << tx << ", ty=" << ty << ")";
    return s.str();
}

}  // namespace platform::display
