#pragma once
// BlurShader: a 9-tap blur along (dirx, diry), step radius / stage width; opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class BlurShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit BlurShader(double radius = 2, double dirx = 1, double diry = 1);
    void setRadius(double value);
    void setDirectionX(double value);
    void setDirectionY(double value);
};

}  // namespace velmora
