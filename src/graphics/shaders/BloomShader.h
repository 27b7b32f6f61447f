#pragma once
// BloomShader: a glow from 2 sampleX x 2 sampleY neighbours, added by the pixel's red level.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class BloomShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit BloomShader(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4,
                         double sampleY = 3, double lowThreshold = 0.4, double mediumThreshold = 0.6,
                         double lowMultiplier = 0.012, double mediumMultiplier = 0.009, double highMultiplier = 0.0075);
    // The largest sample count each way that the program takes. The
    // constructor's counts bound the program's loops (GLSL ES wants constant
    // bounds): counts set later may be smaller, larger ones are cut there.
    static constexpr int MAX_SAMPLES = 16;
    // FRAGMENT with the loop bounds for these counts.
    static std::string fragmentFor(double sampleX, double sampleY);
};

}  // namespace velmora
