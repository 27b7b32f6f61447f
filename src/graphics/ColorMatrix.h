#pragma once
// ColorMatrix: a 4 x 5 colour matrix in 0..255 units (rows red, green, blue,
// alpha; columns the coefficients of R, G, B, A and an offset) from which
// colour-matrix filters are made. A new matrix is the identity.
//
// Combining operations multiply the stored matrix by an operation matrix
// that acts on the colour first; the stored offsets do not carry over (they
// are replaced by the operation's offsets seen through the stored
// coefficients). Replacing operations overwrite all 20 entries. Every
// operation returns the matrix so that calls chain. An operation whose
// matrix would hold a value that is no number (an argument that is none, or
// finite ones whose result overflows a double) is refused with a trace and
// changes nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "utils/Object.h"

namespace platform::display {
class ColorMatrixFilter;
}

namespace velmora {

class ARGB;

enum class ColorDeficiencyTypes {
    Protanopia = 0,
    Protanomaly = 1,
    Deuteranopia = 2,
    Deuteranomaly = 3,
    Tritanopia = 4,
    Tritanomaly = 5,
    Achromatopsia = 6,
    Achromatomaly = 7,
};

class ColorMatrix : public Object {
public:
    static constexpr double LUMA_R = 0.212671;
    static constexpr double LUMA_G = 0.71516;
    static constexpr double LUMA_B = 0.072169;
    static constexpr double LUMA_R2 = 0.3086;
    static constexpr double LUMA_G2 = 0.6094;
    static constexpr double LUMA_B2 = 0.082;
    static constexpr double INV3 = 1.0 / 3.0;

    double m11 = 1, m12 = 0, m13 = 0, m14 = 0, m15 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0, m25 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0, m35 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1, m45 = 0;
    // Filled by getFilter.
    std::vector<double> matrix;
    // Made once by the first hue rotation.
    std::shared_ptr<ColorMatrix> preHue, postHue;
    bool hueInitialized = false;

    using Values = std::array<double, 20>;

    // Entry i (0..19) in row order; another index is traced (get answers 0).
    double get(int i) const;
    void set(int i, double v);
    Values values() const;

    // ---- combining operations ----
    // The values in row order; a missing entry counts 0.
    ColorMatrix& mul(const std::vector<double>& values);
    ColorMatrix& adjustBrightness(double v);
    ColorMatrix& adjustBrightnessRGB(double r, double g, double b);
    ColorMatrix& adjustContrast(double v);
    ColorMatrix& adjustContrastRGB(double r, double g, double b);
    ColorMatrix& adjustAlphaContrast(double v);
    ColorMatrix& adjustSaturation(double s);
    ColorMatrix& adjustHue(double degrees);
    // rgb: 0xRRGGBB.
    ColorMatrix& colorize(std::int32_t rgb, double amount = 1);
    ColorMatrix& desaturate();
    ColorMatrix& average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    ColorMatrix& invert();
    ColorMatrix& invertAlpha();
    ColorMatrix& luminance2Alpha();
    ColorMatrix& averageRGB2Alpha();
    ColorMatrix& rgb2Alpha(double r, double g, double b);
    ColorMatrix& setAlpha(double a);
    ColorMatrix& setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
    // Each argument names source channels as bits (1 red, 2 green, 4 blue,
    // 8 alpha), weighted equally; no bit gives a zero row.
    ColorMatrix& setChannels(int r = 1, int g = 2, int b = 4, int a = 8);
    ColorMatrix& threshold(double t, double factor = 256);
    ColorMatrix& thresholdAlpha(double t, double factor = 256);
    // A value outside the enumeration changes nothing.
    ColorMatrix& applyColorDeficiency(ColorDeficiencyTypes type);

    // ---- replacing operations ----
    ColorMatrix& identity();
    // The values in row order; a missing entry counts 0.
    ColorMatrix& set(const std::vector<double>& values);
    // The three rotations use the cosine in all four places (no sine).
    ColorMatrix& rotateRed(double degrees);
    ColorMatrix& rotateGreen(double degrees);
    ColorMatrix& rotateBlue(double degrees);
    ColorMatrix& shearRed(double a, double b);
    ColorMatrix& shearGreen(double a, double b);
    ColorMatrix& shearBlue(double a, double b);
    ColorMatrix& rotateHue(double degrees);
    ColorMatrix& clearChannels(bool red = false, bool green = false, bool blue = false, bool alpha = false);

    // ---- reading and applying ----
    // A new filter over the 20 entries (also left in `matrix`).
    std::shared_ptr<platform::display::ColorMatrixFilter> getFilter();
    // Writes the entries into array[0..19], growing a shorter array.
    std::vector<double>& toArray(std::vector<double>& array) const;
    // values[0..3] = R, G, B, A (missing ones count 0) become the outputs,
    // offsets included; a shorter array grows to 4.
    std::vector<double>& transformVector(std::vector<double>& values) const;
    // Channels of in taken as 0..255 numbers; each output rounded and
    // clamped to 0..255 into out. Returns out.
    ARGB& applyMatrix(const ARGB& in, ARGB& out) const;

    // result = m1 combined with m2 (m2 acting first); result may be m1 or m2.
    static ColorMatrix& mulMatrixMatrix(const ColorMatrix& m1, const ColorMatrix& m2, ColorMatrix& result);
    // Every entry of result = m1 * (1 - t) + m2 * t.
    static ColorMatrix& blendMatrixMatrix(const ColorMatrix& m1, const ColorMatrix& m2, ColorMatrix& result,
                                          double t);

    void initHue();

    std::string toString() const override;

private:
    ColorMatrix& combine(const char* operation, const Values& m);
    ColorMatrix& replace(const char* operation, const Values& m);
};

}  // namespace velmora
