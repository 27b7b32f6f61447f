#pragma once
// The scene's plain colour background, painted into the engine's colour layer.
#include <cstdint>

#include "models/background/Background.h"
#include "models/resource/Resource.h"

namespace platform::display {
class Graphics;
}

namespace velmora {

class ColorBackground : public Resource, public Background {
public:
    static constexpr int WHITE = -1;
    static constexpr int TRANSPARENT = -2;

    explicit ColorBackground(int color);
    int bgColor;

    // Fills (0, 0, w, h) unless the colour is TRANSPARENT; x and y are not used.
    void draw(platform::display::Graphics& g, double x, double y, double w, double h) const override;
};

// A vertical gradient from topColor to bottomColor.
class GradientBackground : public ColorBackground {
public:
    GradientBackground(int topColor, int bottomColor);
    int topColor;
    int bottomColor;

    void draw(platform::display::Graphics& g, double x, double y, double w, double h) const override;
};

}  // namespace velmora
