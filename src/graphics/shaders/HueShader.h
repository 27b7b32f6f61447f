#pragma once
// HueShader: hue turned by an angle in YIQ space (greys stay grey), opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class HueShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit HueShader(double hue = 0, bool inDegrees = true);
    // Sent in radians.
    void setHue(double hue, bool inDegrees = true);
};

}  // namespace velmora
