/*
 * Runs each pixel through a 4 x 5 matrix: the channels are unpacked to doubles, every output
 * channel is a weighted sum of all four inputs plus an offset, and the results are rounded,
 * clamped and packed again.
 */
#include "platform/display/ColorMatrixFilter.h"

#include <cmath>

namespace platform::display {

namespace {
constexpr std::array<double, 20> kIdentity{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

std::uint32_t clampChannel(double v) {
    // The negated test also sends NaN to 0, which a plain v <= 0 would let through to the integer
    // cast.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    // Rounds to nearest: 127.5 becomes 128.
    return static_cast<std::uint32_t>(v + 0.5);
}
}  // namespace

ColorMatrixFilter::ColorMatrixFilter() : matrix_(kIdentity) {}

ColorMatrixFilter::ColorMatrixFilter(const std::array<double, 20>& matrix) : matrix_(matrix) {}

ColorMatrixFilter::ColorMatrixFilter(const std::vector<double>& matrix) : matrix_(kIdentity) {
    for (std::size_t i = 0; i < matrix.size() && i < 20; ++i) matrix_[i] = matrix[i];
}

std::shared_ptr<BitmapFilter> ColorMatrixFilter::clone() const { return std::make_shared<ColorMatrixFilter>(matrix_); }

std::uint32_t ColorMatrixFilter::applyToPixel(std::uint32_t argb) const {
    double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const auto& m = matrix_;
    // All four sums read the unpacked input, so no result feeds another.
    double nr = m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4];
    double ng = m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9];
    double nb = m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14];
    double na = m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19];
    return (clampChannel(na) << 24) | (clampChannel(nr) << 16) | (clampChannel(ng) << 8) | clampChannel(nb);
}

}  // namespace platform::display
