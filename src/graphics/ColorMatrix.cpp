/*
 * Edits a colour transform held as 20 separate fields and applies it to colours. An operation
 * describes itself as a 20-value array, often an identity with some rows overwritten, and hands it
 * to combine, which multiplies it into the stored entries, or straight to replace, which
 * overwrites them. Both ways end in replace, so after a refusal a chain of calls simply goes on
 * with the old matrix. Code that reads the transform, such as getFilter and applyMatrix, takes a
 * snapshot through values() and works on that.
 */
#include "graphics/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/ARGB.h"
#include "graphics/ColorRounding.h"
#include "platform/Trace.h"
#include "platform/display/ColorMatrixFilter.h"
#include "utils/Numbers.h"
#include "utils/Value.h"

namespace velmora {

namespace {

using Values = ColorMatrix::Values;

constexpr double DEG_TO_RAD = 0.01745329251994278;

// Ties index to field in row order: entry i sits in row i / 5, column i % 5, so 7 is m23. get,
// set, values and replace all go through this table, so its order has to match the layout of
// Values.
double ColorMatrix::*const ENTRIES[20] = {
    &ColorMatrix::m11, &ColorMatrix::m12, &ColorMatrix::m13, &ColorMatrix::m14, &ColorMatrix::m15,
    &ColorMatrix::m21, &ColorMatrix::m22, &ColorMatrix::m23, &ColorMatrix::m24, &ColorMatrix::m25,
    &ColorMatrix::m31, &ColorMatrix::m32, &ColorMatrix::m33, &ColorMatrix::m34, &ColorMatrix::m35,
    &ColorMatrix::m41, &ColorMatrix::m42, &ColorMatrix::m43, &ColorMatrix::m44, &ColorMatrix::m45,
};

constexpr Values IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// The identity with some rows replaced: row r of `rows` (coefficients of R,
// G, B, A and the offset) for every r listed.
struct Rows {
    Values v = IDENTITY;
    Rows& row(int r, double cr, double cg, double cb, double ca, double off) {
        const std::size_t at = static_cast<std::size_t>(r) * 5;
        v[at] = cr;
        v[at + 1] = cg;
        v[at + 2] = cb;
        v[at + 3] = ca;
        v[at + 4] = off;
        return *this;
    }
    // An RGB row keeping the alpha coefficient 0 and no offset.
    Rows& rgb(int r, double cr, double cg, double cb) { return row(r, cr, cg, cb, 0, 0); }
};

constexpr int R = 0, G = 1, B = 2, A = 3;

Values fromList(const std::vector<double>& values) {
    Values v{};
    for (std::size_t i = 0; i < v.size() && i < values.size(); ++i) v[i] = values[i];
    return v;
}

// t then m, m acting on the colour first; t's offsets do not carry over.
Values product(const Values& t, const Values& m) {
    // k stops at 3, so the offset column of the result holds t's coefficients times m's offsets. A
    // stored red row {1, 0, 0, 0, 51} combined with an inverting {-1, 0, 0, 0, 255} gives {-1, 0,
    // 0, 0, 255}: the 51 is gone. Even an identity m clears t's offsets.
    Values out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += t[static_cast<std::size_t>(i * 5 + k)] * m[static_cast<std::size_t>(k * 5 + j)];
            out[static_cast<std::size_t>(i * 5 + j)] = sum;
        }
    return out;
}

// An index outside 0..19 names no entry: told, never read or written.
bool noEntry(const char* operation, int i) {
    if (i >= 0 && i < 20) return false;
    platform::trace(std::string("ColorMatrix.") + operation + " refused: entry " + std::to_string(i) +
                    " is not one of 0..19");
    return true;
}

}  // namespace

double ColorMatrix::get(int i) const { return noEntry("get", i) ? 0 : this->*ENTRIES[i]; }

void ColorMatrix::set(int i, double v) {
    if (noEntry("set", i) || numbers::refused("ColorMatrix.set", "", {v}, numbers::ANY, "the value")) return;
    this->*ENTRIES[i] = v;
}

Values ColorMatrix::values() const {
    Values v{};
    for (int i = 0; i < 20; ++i) v[static_cast<std::size_t>(i)] = this->*ENTRIES[i];
    return v;
}

// The stored matrix is the left factor, so m meets the colour first. In
// adjustBrightness(0.2).invert() the inversion therefore acts on the source colour before the
// stored coefficients do.
ColorMatrix& ColorMatrix::combine(const char* operation, const Values& m) {
    return replace(operation, product(values(), m));
}

// Every operation ends here: a matrix holding a value that is no number
// (from an argument that is none, or from finite arguments whose product
// overflows a double) would turn every colour it filters into nothing, so
// the operation is refused whole and the matrix stays as it was.
ColorMatrix& ColorMatrix::replace(const char* operation, const Values& m) {
    // Operations need no check of their own arguments: an infinity or NaN survives the
    // multiplication, as infinity times 0 is NaN, and is caught here before the first field
    // changes.
    for (double v : m)
        if (!std::isfinite(v)) {
            platform::trace(std::string("ColorMatrix.") + operation + " refused: the matrix would hold " +
                            Value::formatFloat(v) + ", not a finite number");
            return *this;
        }
    for (int i = 0; i < 20; ++i) this->*ENTRIES[i] = m[static_cast<std::size_t>(i)];
    return *this;
}

// ---------------------------------------------------------------- combining

ColorMatrix& ColorMatrix::mul(const std::vector<double>& v) { return combine("mul", fromList(v)); }

ColorMatrix& ColorMatrix::adjustBrightness(double v) { return adjustBrightnessRGB(v, v, v); }

ColorMatrix& ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
    return combine("adjustBrightnessRGB",
                   Rows().row(R, 1, 0, 0, 0, 255 * r).row(G, 0, 1, 0, 0, 255 * g).row(B, 0, 0, 1, 0, 255 * b).v);
}

ColorMatrix& ColorMatrix::adjustContrast(double v) { return adjustContrastRGB(v, v, v); }

// The slope 1 + v turns about 128, which stays put. With v = 0.5 a channel becomes 1.5 * x - 64:
// 128 gives 128 and 200 gives 236. With v = -1 the slope is 0 and the channel is flat at 128.
ColorMatrix& ColorMatrix::adjustContrastRGB(double r, double g, double b) {
    return combine("adjustContrastRGB", Rows()
                       .row(R, 1 + r, 0, 0, 0, 128 * (1 - (1 + r)))
                       .row(G, 0, 1 + g, 0, 0, 128 * (1 - (1 + g)))
                       .row(B, 0, 0, 1 + b, 0, 128 * (1 - (1 + b)))
                       .v);
}

ColorMatrix& ColorMatrix::adjustAlphaContrast(double v) {
    return combine("adjustAlphaContrast", Rows().row(A, 0, 0, 0, 1 + v, 128 * (1 - (1 + v))).v);
}

// Blends each channel with the luminance. The three luma weights add up to 1, so each row does too
// and greys keep their value. s = 1 gives the identity's coefficients, s = 0 pure luminance, and s
// above 1 pushes channels away from grey.
ColorMatrix& ColorMatrix::adjustSaturation(double s) {
    const double lr = LUMA_R * (1 - s), lg = LUMA_G * (1 - s), lb = LUMA_B * (1 - s);
    return combine("adjustSaturation", Rows().rgb(R, lr + s, lg, lb).rgb(G, lr, lg + s, lb).rgb(B, lr, lg, lb + s).v);
}

// The terms in c and in s cancel within each row, so its coefficients add up to 1 at every angle
// and greys are left alone. At 0 degrees, with c = 1 and s = 0, the coefficients are those of the
// identity.
ColorMatrix& ColorMatrix::adjustHue(double degrees) {
    const double a = degrees * DEG_TO_RAD, c = std::cos(a), s = std::sin(a);
    const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    return combine("adjustHue", Rows()
                       .rgb(R, lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg, lb - c * lb + s * (1 - lb))
                       .rgb(G, lr - c * lr + 0.143 * s, lg + c * (1 - lg) + 0.140 * s, lb - c * lb - 0.283 * s)
                       .rgb(B, lr - c * lr - s * (1 - lr), lg - c * lg + s * lg, lb + c * (1 - lb) + s * lb)
                       .v);
}

// Mixes the source, weighted inv, with its luminance tinted by rgb, weighted amount. For 0xFF8000
// at amount 1, white gives 255, 128 and 0; amount 0 gives the identity's coefficients. The masks
// also drop the sign bits that shifting a negative rgb brings in.
ColorMatrix& ColorMatrix::colorize(std::int32_t rgb, double amount) {
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double inv = 1 - amount, lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    return combine("colorize", Rows()
                       .rgb(R, amount * r * lr + inv, amount * r * lg, amount * r * lb)
                       .rgb(G, amount * g * lr, amount * g * lg + inv, amount * g * lb)
                       .rgb(B, amount * b * lr, amount * b * lg, amount * b * lb + inv)
                       .v);
}

ColorMatrix& ColorMatrix::desaturate() { return average(LUMA_R, LUMA_G, LUMA_B); }

ColorMatrix& ColorMatrix::average(double r, double g, double b) {
    return combine("average", Rows().rgb(R, r, g, b).rgb(G, r, g, b).rgb(B, r, g, b).v);
}

ColorMatrix& ColorMatrix::invert() {
    return combine("invert", Rows().row(R, -1, 0, 0, 0, 255).row(G, 0, -1, 0, 0, 255).row(B, 0, 0, -1, 0, 255).v);
}

ColorMatrix& ColorMatrix::invertAlpha() { return combine("invertAlpha", Rows().row(A, 0, 0, 0, -1, 255).v); }

ColorMatrix& ColorMatrix::luminance2Alpha() { return rgb2Alpha(LUMA_R, LUMA_G, LUMA_B); }

ColorMatrix& ColorMatrix::averageRGB2Alpha() { return rgb2Alpha(INV3, INV3, INV3); }

// The operation makes the colours white (no coefficients, offset 255) and takes alpha from the
// weighted colour, ignoring the source alpha. With weights that add up to 1, white becomes opaque
// and black transparent.
ColorMatrix& ColorMatrix::rgb2Alpha(double r, double g, double b) {
    return combine("rgb2Alpha", Rows()
                       .row(R, 0, 0, 0, 0, 255)
                       .row(G, 0, 0, 0, 0, 255)
                       .row(B, 0, 0, 0, 0, 255)
                       .row(A, r, g, b, 0, 0)
                       .v);
}

ColorMatrix& ColorMatrix::setAlpha(double a) { return setMultiplicators(1, 1, 1, a); }

ColorMatrix& ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
    return combine("setMultiplicators",
                   Rows().row(R, r, 0, 0, 0, 0).row(G, 0, g, 0, 0, 0).row(B, 0, 0, b, 0, 0).row(A, 0, 0, 0, a, 0).v);
}

ColorMatrix& ColorMatrix::setChannels(int r, int g, int b, int a) {
    Rows rows;
    const int masks[4] = {r, g, b, a};
    for (int out = 0; out < 4; ++out) {
        const int m = masks[out];
        // Counts the named channels so that they share the weight: a mask of 3, red and green,
        // gives each w = 0.5. Higher bits are not counted, so a mask of 16 gives a zero row just
        // as 0 does.
        const int n = ((m & 1) != 0) + ((m & 2) != 0) + ((m & 4) != 0) + ((m & 8) != 0);
        const double w = n > 0 ? 1.0 / n : 0;
        rows.row(out, (m & 1) ? w : 0, (m & 2) ? w : 0, (m & 4) ? w : 0, (m & 8) ? w : 0, 0);
    }
    return combine("setChannels", rows.v);
}

// Each colour channel becomes factor * (luminance - t), so a large factor makes a hard step once
// the result is clamped. With t = 128 and factor 256, luminance 129 gives 256, limited to 255, and
// 127 gives -256, limited to 0.
ColorMatrix& ColorMatrix::threshold(double t, double factor) {
    const double r = factor * LUMA_R, g = factor * LUMA_G, b = factor * LUMA_B, off = -factor * t;
    return combine("threshold", Rows().row(R, r, g, b, 0, off).row(G, r, g, b, 0, off).row(B, r, g, b, 0, off).v);
}

ColorMatrix& ColorMatrix::thresholdAlpha(double t, double factor) {
    return combine("thresholdAlpha", Rows().row(A, 0, 0, 0, factor, -factor * t).v);
}

// The weights of a row add up to 1, so greys pass unchanged; the one exception is the blue row of
// Achromatomaly, which adds up to 0.999. Alpha keeps its identity row throughout.
ColorMatrix& ColorMatrix::applyColorDeficiency(ColorDeficiencyTypes type) {
    Rows rows;
    switch (type) {
        case ColorDeficiencyTypes::Protanopia:
            rows.rgb(R, 0.567, 0.433, 0).rgb(G, 0.558, 0.442, 0).rgb(B, 0, 0.242, 0.758);
            break;
        case ColorDeficiencyTypes::Protanomaly:
            rows.rgb(R, 0.817, 0.183, 0).rgb(G, 0.333, 0.667, 0).rgb(B, 0, 0.125, 0.875);
            break;
        case ColorDeficiencyTypes::Deuteranopia:
            rows.rgb(R, 0.625, 0.375, 0).rgb(G, 0.7, 0.3, 0).rgb(B, 0, 0.3, 0.7);
            break;
        case ColorDeficiencyTypes::Deuteranomaly:
            rows.rgb(R, 0.8, 0.2, 0).rgb(G, 0.258, 0.742, 0).rgb(B, 0, 0.142, 0.858);
            break;
        case ColorDeficiencyTypes::Tritanopia:
            rows.rgb(R, 0.95, 0.05, 0).rgb(G, 0, 0.433, 0.567).rgb(B, 0, 0.475, 0.525);
            break;
        case ColorDeficiencyTypes::Tritanomaly:
            rows.rgb(R, 0.967, 0.033, 0).rgb(G, 0, 0.733, 0.267).rgb(B, 0, 0.183, 0.817);
            break;
        case ColorDeficiencyTypes::Achromatopsia:
            rows.rgb(R, 0.299, 0.587, 0.114).rgb(G, 0.299, 0.587, 0.114).rgb(B, 0.299, 0.587, 0.114);
            break;
        case ColorDeficiencyTypes::Achromatomaly:
            rows.rgb(R, 0.618, 0.32, 0.062).rgb(G, 0.163, 0.775, 0.062).rgb(B, 0.163, 0.32, 0.516);
            break;
        default:
            // Leaves before combine, because combining the untouched identity would still wipe the
            // stored offsets.
            return *this;
    }
    return combine("applyColorDeficiency", rows.v);
}

// ---------------------------------------------------------------- replacing

ColorMatrix& ColorMatrix::identity() { return replace("identity", IDENTITY); }

ColorMatrix& ColorMatrix::set(const std::vector<double>& v) { return replace("set", fromList(v)); }

ColorMatrix& ColorMatrix::rotateRed(double degrees) {
    const double c = std::cos(degrees * DEG_TO_RAD);
    return replace("rotateRed", Rows().rgb(G, 0, c, -c).rgb(B, 0, c, c).v);
}

ColorMatrix& ColorMatrix::rotateGreen(double degrees) {
    const double c = std::cos(degrees * DEG_TO_RAD);
    return replace("rotateGreen", Rows().rgb(R, c, 0, c).rgb(B, -c, 0, c).v);
}

ColorMatrix& ColorMatrix::rotateBlue(double degrees) {
    const double c = std::cos(degrees * DEG_TO_RAD);
    return replace("rotateBlue", Rows().rgb(R, c, -c, 0).rgb(G, c, c, 0).v);
}

ColorMatrix& ColorMatrix::shearRed(double a, double b) { return replace("shearRed", Rows().rgb(R, 1, a, b).v); }
ColorMatrix& ColorMatrix::shearGreen(double a, double b) { return replace("shearGreen", Rows().rgb(G, a, 1, b).v); }
ColorMatrix& ColorMatrix::shearBlue(double a, double b) { return replace("shearBlue", Rows().rgb(B, a, b, 1).v); }

void ColorMatrix::initHue() {
    // The helpers are made on demand and not by the constructor: they are ColorMatrix objects
    // themselves, so constructing one would otherwise construct others without end.
    if (hueInitialized) return;
    hueInitialized = true;
    preHue = std::make_shared<ColorMatrix>();
    preHue->rotateGreen(-39.182655);
    std::vector<double> lum = {LUMA_R2, LUMA_G2, LUMA_B2, 1};
    preHue->transformVector(lum);
    // lum[2] is cos(39.18 degrees) * (0.082 - 0.3086), about -0.176, so neither division meets a
    // zero.
    const double red = lum[0] / lum[2], green = lum[1] / lum[2];
    preHue->shearBlue(red, green);
    postHue = std::make_shared<ColorMatrix>();
    postHue->rotateRed(-45);
}

ColorMatrix& ColorMatrix::rotateHue(double degrees) {
    initHue();
    // The blue rotation and the hue's second turn as one replacement: a
    // refused angle leaves the matrix as it was, not half turned.
    const double c = std::cos(degrees * DEG_TO_RAD);
    return replace("rotateHue", product(Rows().rgb(R, c, -c, 0).rgb(G, c, c, 0).v, postHue->values()));
}

ColorMatrix& ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha) {
    // Works on a copy in which a cleared row loses its offset as well as its coefficients, so that
    // output is 0 for whatever colour comes in.
    Values v = values();
    const bool clear[4] = {red, green, blue, alpha};
    for (int r = 0; r < 4; ++r)
        if (clear[r])
            for (int k = 0; k < 5; ++k) v[static_cast<std::size_t>(r * 5 + k)] = 0;
    return replace("clearChannels", v);
}

// ---------------------------------------------------------------- reading and applying

std::shared_ptr<platform::display::ColorMatrixFilter> ColorMatrix::getFilter() {
    const Values v = values();
    matrix.assign(v.begin(), v.end());
    return std::make_shared<platform::display::ColorMatrixFilter>(v);
}

std::vector<double>& ColorMatrix::toArray(std::vector<double>& array) const {
    if (array.size() < 20) array.resize(20, 0);
    const Values v = values();
    std::copy(v.begin(), v.end(), array.begin());
    return array;
}

std::vector<double>& ColorMatrix::transformVector(std::vector<double>& values) const {
    if (values.size() < 4) values.resize(4, 0);
    // The inputs are copied out first because the loop overwrites the same vector, and the second
    // output still needs the original red. The results are neither rounded nor clamped, unlike
    // those of applyMatrix.
    const double r = values[0], g = values[1], b = values[2], a = values[3];
    const Values m = this->values();
    for (std::size_t i = 0; i < 4; ++i)
        values[i] = m[i * 5] * r + m[i * 5 + 1] * g + m[i * 5 + 2] * b + m[i * 5 + 3] * a + m[i * 5 + 4];
    return values;
}

ARGB& ColorMatrix::applyMatrix(const ARGB& in, ARGB& out) const {
    const Values m = values();
    const double ir = in.r, ig = in.g, ib = in.b, ia = in.a;  // out may be in
    double res[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // The 0.5 turns the truncation in toInt into rounding: 99.6 becomes 100.1 and then 100.
        // Finite entries can still overflow into infinities that cancel to NaN, which std::clamp
        // would let through, so NaN is made 0 first.
        const double v = m[i * 5] * ir + m[i * 5 + 1] * ig + m[i * 5 + 2] * ib + m[i * 5 + 3] * ia + 0.5 + m[i * 5 + 4];
        // Clamped before the conversion so that no value overflows the Int.
        res[i] = colorint::toInt(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 255.0));
    }
    out.r = res[0];
    out.g = res[1];
    out.b = res[2];
    out.a = res[3];
    return out;
}

ColorMatrix& ColorMatrix::mulMatrixMatrix(const ColorMatrix& m1, const ColorMatrix& m2, ColorMatrix& result) {
    // values() copies both operands before result is written, which is what lets result be one of
    // them. After a refusal result keeps its former entries.
    return result.replace("mulMatrixMatrix", product(m1.values(), m2.values()));
}

ColorMatrix& ColorMatrix::blendMatrixMatrix(const ColorMatrix& m1, const ColorMatrix& m2, ColorMatrix& result,
                                            double t) {
    // t is not limited to 0..1. Entries 1 and 3 give 1.5 at t = 0.25, and 5 at t = 2, beyond the
    // second matrix. The copies allow result to be m1 or m2.
    const Values a = m1.values(), b = m2.values();
    Values out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] * (1 - t) + b[i] * t;
    return result.replace("blendMatrixMatrix", out);
}

std::string ColorMatrix::toString() const {
    std::string s = "ColorMatrix(";
    const Values v = values();
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s + ")";
}

}  // namespace velmora
