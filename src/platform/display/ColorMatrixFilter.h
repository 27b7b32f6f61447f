#pragma once
#include <array>
#include <vector>

#include "platform/display/BitmapFilter.h"

namespace platform::display {

// A 4 x 5 colour matrix in row order (rows red, green, blue, alpha; columns
// multipliers of R, G, B, A and an offset in 0..255 units), applied to
// straight colours.
class ColorMatrixFilter : public BitmapFilter {
public:
    ColorMatrixFilter();  // identity
    explicit ColorMatrixFilter(const std::array<double, 20>& matrix);
    // Fewer than 20 values leave the rest of the identity; more are ignored.
    explicit ColorMatrixFilter(const std::vector<double>& matrix);

    const std::array<double, 20>& matrix() const { return matrix_; }
    void setMatrix(const std::array<double, 20>& m) { matrix_ = m; }

    std::shared_ptr<BitmapFilter> clone() const override;
    std::uint32_t applyToPixel(std::uint32_t argb) const override;

private:
    std::array<double, 20> matrix_;
};

}  // namespace platform::display
