#pragma once
// GrainShader: film grain from animated gradient noise, weaker on bright colours; opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class GrainShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit GrainShader(double grainamount = 0.05, bool colored = false, double coloramount = 0.6,
                         double grainsize = 1.6, double lumamount = 1);
    void setGrainAmount(double value);
    void setColorAmount(double value);
    void setGrainSize(double value);
    void setLuminance(double value);
    void enableColor();
    void disableColor();
};

}  // namespace velmora
