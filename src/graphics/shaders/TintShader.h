#pragma once
// TintShader: colours mixed toward one colour (0xRRGGBB) by amount, opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class TintShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit TintShader(int color, double amount = 1);
    void setColor(int color);
    void setAmount(double amount);
};

}  // namespace velmora
